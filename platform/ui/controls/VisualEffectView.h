#pragma once

#include <memory>
#include <optional>

#include "platform/ui/view/View.h"

namespace pf::ui {

// The look of a frosted backdrop; here only its tint is drawn, nothing behind is blurred.
class BlurEffect {
public:
    enum class Style { ExtraLight, Light, Dark, Regular, Prominent };

    explicit BlurEffect(Style style) : style_(style) {}
    Style style() const { return style_; }
    // The colour laid over what is behind.
    Color tint() const;

private:
    Style style_;
};

// A view that lays an effect's tint over what is behind it; its content goes into contentView.
class VisualEffectView : public View {
public:
    explicit VisualEffectView(std::optional<BlurEffect> effect = std::nullopt);

    const std::optional<BlurEffect>& effect() const { return effect_; }
    void setEffect(std::optional<BlurEffect> effect);
    View& contentView() const { return *contentView_; }

    void drawRect(const Rect& rect) override;

private:
    std::optional<BlurEffect> effect_;
    std::shared_ptr<View> contentView_;
};

}  // namespace pf::ui
