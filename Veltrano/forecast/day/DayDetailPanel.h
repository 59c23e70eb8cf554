#pragma once

#include <memory>
#include <vector>

#include "platform/ui/view/View.h"

namespace pf {
class UserDefaults;
}
namespace pf::ui {
class GradientLayer;
class Label;
}  // namespace pf::ui
namespace vui {
class OVCompoundSymbol;
}

namespace app {

// What the day panels of both looks share: three columns (last night, the day, next night) over
// the sunlight gradient, titled "Night", "Daytime" and "Night", and one symbol maker with its
// cache on. Each panel fills and lays out its own columns.
class DayDetailPanel : public pf::ui::View {
public:
    // Half the width of a blend, as a share of the panel's width.
    static constexpr double kBlend = 0.03;

    ~DayDetailPanel() override;

    // The gradient's six locations for a panel `width` wide whose last-night column is `a` wide and
    // whose next-night column starts at `b`.
    static std::vector<double> gradientLocations(double width, double a, double b);
    // The sunlight gradient (night, day, night; left to right) on a view of the panel's bounds,
    // put behind every other view of `panel`; answers the gradient, `background` its view.
    static std::shared_ptr<pf::ui::GradientLayer> insertSunlightBackground(pf::ui::View& panel,
                                                                           std::shared_ptr<pf::ui::View>& background);

    // The three columns, left to right: taps and the popup's pointer are placed by them.
    pf::ui::View& containerNight1() const { return *containerNight1_; }
    pf::ui::View& containerDay() const { return *containerDay_; }
    pf::ui::View& containerNight2() const { return *containerNight2_; }
    pf::ui::GradientLayer& sunlightGradient() const { return *sunlightGradient_; }
    // 1, 2 or 3 for the column a tap at `x` falls in, left to right; 0 right of them.
    int columnAtX(double x) const;
    // Column 1, 2 or 3.
    pf::ui::View& column(int part) const;

protected:
    // The three clear columns, the panel's first views.
    explicit DayDetailPanel(const pf::Rect& frame);
    // The titles, the gradient behind everything and the symbol maker; the defaults the panel reads.
    void setUpPanel(pf::ui::Label& night1, pf::ui::Label& day, pf::ui::Label& night2);
    // The background over the bounds, blending at the columns' borders as they stand.
    void layoutBackground();
    // Puts `view` into `column`; answers it for the outlet, which the column keeps alive.
    template <class T>
    static T* add(pf::ui::View& column, std::shared_ptr<T> view) {
        column.addSubview(view);
        return view.get();
    }

    pf::UserDefaults* defaults_ = nullptr;
    std::shared_ptr<pf::ui::GradientLayer> sunlightGradient_;
    std::shared_ptr<pf::ui::View> backgroundView_;
    std::shared_ptr<pf::ui::View> containerNight1_;
    std::shared_ptr<pf::ui::View> containerDay_;
    std::shared_ptr<pf::ui::View> containerNight2_;
    std::unique_ptr<vui::OVCompoundSymbol> cs_;
};

}  // namespace app
