#pragma once

#include <memory>
#include <vector>

#include "platform/ui/view/View.h"

namespace pf::ui {
class ImageView;
class Label;
}  // namespace pf::ui
namespace vui {
class OVCompoundSymbol;
}
namespace vbase {
class LocationResult;
class WSDay;
class WSObs;
}  // namespace vbase

namespace app {

class OVWindArrow;

// The weather panel laid over a camera photo. Each design connects the parts it shows; any part
// may be missing. A design spans the picture's width with the mask kSpanWidth, its height with
// kSpanHeight.
class PhotoOverlayView : public pf::ui::View {
public:
    static constexpr unsigned kSpanWidth = FlexibleWidth | FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin |
                                           FlexibleBottomMargin;  // 47
    static constexpr unsigned kSpanHeight = FlexibleHeight | FlexibleLeftMargin | FlexibleRightMargin |
                                            FlexibleTopMargin | FlexibleBottomMargin;  // 61

    explicit PhotoOverlayView(const pf::Rect& frame = {});
    ~PhotoOverlayView() override;

    std::shared_ptr<pf::ui::ImageView> symbolImageView;
    std::shared_ptr<pf::ui::Label> cityLabel;
    std::shared_ptr<pf::ui::Label> dateLabel;
    std::shared_ptr<pf::ui::Label> weatherLabel;
    std::shared_ptr<pf::ui::Label> temperatureLabel;
    std::shared_ptr<pf::ui::Label> windLabel;
    std::shared_ptr<pf::ui::Label> windUnitLabel;
    std::shared_ptr<pf::ui::Label> humidityLabel;
    std::shared_ptr<pf::ui::Label> sunHoursLabel;
    std::shared_ptr<pf::ui::Label> precipitationLabel;
    std::shared_ptr<pf::ui::Label> pressureLabel;
    std::shared_ptr<OVWindArrow> windArrow;

    // Fills the parts from the observation, today's forecast days (the first is today) and the
    // location; an observation without a symbol code changes nothing. Units are read at each fill.
    static void linkDataTo(PhotoOverlayView& overlay, const vbase::WSObs& obs,
                           const std::vector<std::shared_ptr<vbase::WSDay>>& dayData, const vbase::LocationResult* location);

private:
    // Kept with its cache: the tagger fills the same design again on every weather merge.
    std::unique_ptr<vui::OVCompoundSymbol> symbols_;
};

}  // namespace app
