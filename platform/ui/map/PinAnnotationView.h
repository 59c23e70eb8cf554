#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/map/AnnotationView.h"

namespace pf::ui {

// The platform's pin: a round head in the pin colour on a needle whose tip stands on the
// annotation's point. It can drop in from above when it is added to the map.
class PinAnnotationView : public AnnotationView {
public:
    static constexpr double kWidth = 24;
    static constexpr double kHeight = 38;

    static Color redPinColor();
    static Color greenPinColor();
    static Color purplePinColor();

    PinAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier);

    const Color& pinTintColor() const { return pinTintColor_; }
    void setPinTintColor(const Color& color);
    // Recorded: the pin is drawn where it lands.
    bool animatesDrop() const { return animatesDrop_; }
    void setAnimatesDrop(bool drops) { animatesDrop_ = drops; }

    void drawRect(const Rect& rect) override;
    // The image set, else the pin's own drawing at the main screen's scale (made once per tint),
    // so that another view can show this pin.
    const std::shared_ptr<const Image>& image() const override;

private:
    void drawPin(GraphicsContext& context, const Rect& box) const;

    Color pinTintColor_ = redPinColor();
    bool animatesDrop_ = false;
    mutable std::shared_ptr<const Image> drawn_;
};

}  // namespace pf::ui
