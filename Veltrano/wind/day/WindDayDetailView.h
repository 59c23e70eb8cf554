#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Veltrano/forecast/day/DayDetailPanel.h"
#include "platform/foundation/Date.h"
#include "platform/ui/view/View.h"

namespace vbase {
class LocationResult;
class WSDay;
}  // namespace vbase
namespace pf::ui {
class ImageView;
class Label;
}  // namespace pf::ui

namespace app {

class OVWindArrow;

// The panel at the top of the wind day screen: last night, the daytime and next night in three
// columns, each with its temperature, symbol, wind (arrow, mean, gust, sector) and precipitation;
// the daytime adds sunshine, sun times, UV and moon. Behind them the night colour blends into the
// day colour over 6 % of the width at the column borders.
class WindDayDetailView : public DayDetailPanel {
public:
    static constexpr double kHeight = 214;

    explicit WindDayDetailView(const pf::Rect& frame = {});
    ~WindDayDetailView() override;

    // Element 0 is the selected day (its night fields are last night), element 1 (when there) the
    // next day, whose night fields are next night.
    void setData(const std::vector<std::shared_ptr<vbase::WSDay>>& days, const vbase::LocationResult& location,
                 const std::optional<pf::Date>& sunrise, const std::optional<pf::Date>& sunset);
    void layoutSubviews() override;

    pf::ui::View& backgroundView() const { return *backgroundView_; }

    // The scene's views.
    struct Outlets {
        pf::ui::Label *titleNight1, *titleDay, *titleNight2;
        pf::ui::Label *tn1, *tx, *tn2;
        pf::ui::ImageView *symbolNight1, *symbol, *symbolNight2;
        OVWindArrow *windNight1, *wind, *windNight2;
        pf::ui::Label *ffNight1, *ffmaxNight1, *ddNight1;
        pf::ui::Label *ff, *ffmax, *dd;
        pf::ui::Label *ffNight2, *ffmaxNight2, *ddNight2;
        pf::ui::Label *prrrNight1, *prrr, *prrrNight2;
        pf::ui::Label *rrrNight1, *rrr, *rrrNight2;
        pf::ui::Label *sun, *sunrise, *sunset, *uvi, *uvic, *moon;
        // The day's and last night's wind with gust texts; the scene keeps them out of sight.
        OVWindArrow *windDay, *windNight;
    };
    const Outlets& outlets() const { return o_; }

private:
    struct Column;
    void doInit();
    void build();
    void layoutColumns();
    void fillTemperatures(const vbase::WSDay* day, const vbase::WSDay* next);
    void fillPrecipitation(const vbase::WSDay* day, const vbase::WSDay* next);
    void fillSun(const vbase::WSDay* day, const vbase::LocationResult& location, const std::optional<pf::Date>& sunrise,
                 const std::optional<pf::Date>& sunset);
    void fillWindLabels(const vbase::WSDay* day, const vbase::WSDay* next);
    void fillArrows(const vbase::WSDay* day, const vbase::WSDay* next);
    void fillSymbols(const vbase::WSDay* day, const vbase::WSDay* next);
    void fillUV(const vbase::WSDay* day);

    std::vector<pf::ui::Label*> captions_;
    std::vector<pf::ui::Label*> slashes_;
    Outlets o_{};
};

}  // namespace app
