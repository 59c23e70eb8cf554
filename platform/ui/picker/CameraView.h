#pragma once

#include <memory>

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"

namespace pf::ui {

// The camera picker's screen: the live picture in a 3 : 4 area at the top (filled, turned by the
// camera's transform), the application's overlay view over everything, and, when shown, the
// platform's controls along the bottom (cancel and the shutter). Black where no picture is.
class CameraView : public View {
public:
    static constexpr double kControlsHeight = 96;
    static constexpr double kShutterDiameter = 66;

    explicit CameraView(const Rect& frame = {});

    const std::shared_ptr<const Image>& picture() const { return preview_->image(); }
    void setPicture(std::shared_ptr<const Image> picture);
    const AffineTransform& cameraTransform() const { return preview_->transform(); }
    void setCameraTransform(const AffineTransform& transform);
    const std::shared_ptr<View>& overlayView() const { return overlay_; }
    void setOverlayView(std::shared_ptr<View> overlay);
    bool showsControls() const { return !controls_->isHidden(); }
    void setShowsControls(bool shows);

    ImageView& preview() const { return *preview_; }
    View& controls() const { return *controls_; }
    View& shutter() const { return *shutter_; }
    Label& cancelLabel() const { return *cancel_; }

    void layoutSubviews() override;

private:
    void buildControls();

    std::shared_ptr<ImageView> preview_;
    std::shared_ptr<View> overlay_;
    std::shared_ptr<View> controls_;
    std::shared_ptr<View> shutter_;
    std::shared_ptr<Label> cancel_;
};

}  // namespace pf::ui
