#pragma once

#include "platform/ui/controls/Control.h"

namespace pf::ui {

// An on/off control of a fixed size: a tap flips it and sends value-changed.
class Switch : public Control {
public:
    static constexpr Size kSize{51, 31};

    explicit Switch(const Rect& frame = {});

    bool isOn() const { return on_; }
    // Sends nothing: only the user's flip is an event.
    void setOn(bool on, bool animated = false);
    Color onTintColor() const;
    void setOnTintColor(const std::optional<Color>& color);
    Color thumbTintColor() const { return thumbTint_.value_or(Color::whiteColor()); }
    void setThumbTintColor(const std::optional<Color>& color);

    Size sizeThatFits(const Size& size) const override { (void)size; return kSize; }
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    void drawRect(const Rect& rect) override;

private:
    bool on_ = false;
    std::optional<Color> onTint_;
    std::optional<Color> thumbTint_;
};

}  // namespace pf::ui
