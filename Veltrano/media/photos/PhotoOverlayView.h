#pragma once

#include <memory>

#include "platform/ui/view/View.h"

namespace pf::ui {
class ImageView;
class Label;
}  // namespace pf::ui

namespace app {

class OVWindArrow;

// The weather panel laid over a camera photo. Each design connects the parts it shows; any part
// may be missing. A design spans the picture's width with the mask kSpanWidth, its height with
// kSpanHeight. The photo tagger fills it (PhotoTaggerViewController::linkDataTo).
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
};

}  // namespace app
