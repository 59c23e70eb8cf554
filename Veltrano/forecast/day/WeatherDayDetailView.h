#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/ui/view/View.h"

namespace vbase {
class LocationResult;
class WSDay;
}  // namespace vbase
namespace pf {
class UserDefaults;
}
namespace pf::ui {
class GradientLayer;
class ImageView;
class Label;
}  // namespace pf::ui
namespace vui {
class OVCompoundSymbol;
}

namespace app {

class OVWindArrow;

// The panel at the top of the day screen: last night, the day and next night in three columns
// over the sunlight gradient, night-coloured behind the night columns and day-coloured behind
// the day's, blending over 6 % of the width at the column borders.
class WeatherDayDetailView : public pf::ui::View {
public:
    static constexpr double kHeight = 200;
    // Half the width of a blend, as a share of the panel's width.
    static constexpr double kBlend = 0.03;

    explicit WeatherDayDetailView(const pf::Rect& frame = {});
    ~WeatherDayDetailView() override;

    // Element 0 is the selected day, element 1 (when there) the next day.
    void setData(const std::vector<std::shared_ptr<vbase::WSDay>>& days, const vbase::LocationResult& location,
                 const std::optional<pf::Date>& sunrise, const std::optional<pf::Date>& sunset);

    void layoutSubviews() override;
    // The gradient's six locations for a panel `width` wide whose last-night column is `a` wide and
    // whose next-night column starts at `b`.
    static std::vector<double> gradientLocations(double width, double a, double b);
    // The sunlight gradient (night, day, night; left to right) on a view of the panel's bounds,
    // put behind every other view of `panel`; answers the gradient, `background` its view.
    static std::shared_ptr<pf::ui::GradientLayer> insertSunlightBackground(pf::ui::View& panel,
                                                                           std::shared_ptr<pf::ui::View>& background);

    // The three columns, left to right.
    pf::ui::View& containerNight1() const { return *containerNight1_; }
    pf::ui::View& containerDay() const { return *containerDay_; }
    pf::ui::View& containerNight2() const { return *containerNight2_; }
    pf::ui::GradientLayer& sunlightGradient() const { return *sunlightGradient_; }

    // The outlets, for the screen's tests.
    struct Outlets {
        pf::ui::Label *titleNight1, *titleDay, *titleNight2;
        pf::ui::Label *tn1, *tx, *tn2;
        pf::ui::ImageView *symbolNight1, *symbol, *symbolNight2;
        OVWindArrow *windNight, *windDay;
        pf::ui::View *windBGNight, *windBG;
        pf::ui::Label *ffNight, *ff, *ddNight, *dd;
        pf::ui::Label *windTextNight, *windText;
        pf::ui::Label *prrrNight1, *prrr, *prrrNight2;
        pf::ui::Label *rrrNight1, *rrr, *rrrNight2;
        pf::ui::Label *sun, *uvi, *uvic, *sunrise, *sunset, *moon;
    };
    const Outlets& outlets() const { return o_; }

private:
    void doInit();
    void build();
    void layoutColumns();
    void fillTemperatures(const vbase::WSDay& day, const vbase::WSDay* next);
    void fillWind(const vbase::WSDay& day);
    void fillPrecipitation(const vbase::WSDay& day, const vbase::WSDay* next);
    void fillWindTexts(const vbase::WSDay& day);
    void showWindLook();
    void showGustCaptions();
    void fillSymbols(const vbase::WSDay& day, const vbase::WSDay* next);
    void fillUV(const vbase::WSDay& day);
    void showEmpty();

    pf::UserDefaults* defaults_ = nullptr;
    std::shared_ptr<pf::ui::GradientLayer> sunlightGradient_;
    std::shared_ptr<pf::ui::View> backgroundView_;
    std::shared_ptr<pf::ui::View> containerNight1_;
    std::shared_ptr<pf::ui::View> containerDay_;
    std::shared_ptr<pf::ui::View> containerNight2_;
    std::vector<pf::ui::Label*> captions_;
    std::unique_ptr<vui::OVCompoundSymbol> cs_;
    Outlets o_{};
};

}  // namespace app
