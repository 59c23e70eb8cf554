#pragma once

#include "platform/ui/view/View.h"

namespace pf::ui {

// A bar filling from the left with the progress, from 0 to 1.
class ProgressView : public View {
public:
    enum class Style { Default, Bar };
    static constexpr double kHeight = 2;

    explicit ProgressView(Style style = Style::Default);

    Style progressViewStyle() const { return style_; }
    double progress() const { return progress_; }
    // Kept between 0 and 1; not a number is ignored.
    void setProgress(double progress, bool animated = false);
    Color progressTintColor() const { return progressTint_.value_or(tintColor()); }
    void setProgressTintColor(const std::optional<Color>& color);
    Color trackTintColor() const;
    void setTrackTintColor(const std::optional<Color>& color);

    Size sizeThatFits(const Size& size) const override { return Size{size.width, kHeight}; }
    void drawRect(const Rect& rect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }

private:
    Style style_;
    double progress_ = 0;
    std::optional<Color> progressTint_;
    std::optional<Color> trackTint_;
};

}  // namespace pf::ui
