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

// The panel at the top of the day screen: last night, the day and next night in three columns
// over the sunlight gradient, night-coloured behind the night columns and day-coloured behind
// the day's, blending over 6 % of the width at the column borders.
class WeatherDayDetailView : public DayDetailPanel {
public:
    static constexpr double kHeight = 200;

    explicit WeatherDayDetailView(const pf::Rect& frame = {});
    ~WeatherDayDetailView() override;

    // Element 0 is the selected day, element 1 (when there) the next day.
    void setData(const std::vector<std::shared_ptr<vbase::WSDay>>& days, const vbase::LocationResult& location,
                 const std::optional<pf::Date>& sunrise, const std::optional<pf::Date>& sunset);

    void layoutSubviews() override;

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

    std::vector<pf::ui::Label*> captions_;
    Outlets o_{};
};

}  // namespace app
