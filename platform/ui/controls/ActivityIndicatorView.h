#pragma once

#include <memory>

#include "platform/ui/view/View.h"

namespace pf {
class Timer;
}

namespace pf::ui {

// A ring of spokes that turns while animating; hidden when stopped unless told otherwise.
class ActivityIndicatorView : public View {
public:
    enum class Style { WhiteLarge, White, Gray };
    static constexpr int kSpokes = 12;
    // One spoke on per step.
    static constexpr double kStepInterval = 1.0 / 12;

    explicit ActivityIndicatorView(Style style = Style::White);
    ~ActivityIndicatorView() override;

    Style activityIndicatorViewStyle() const { return style_; }
    void setActivityIndicatorViewStyle(Style style);
    Color color() const;
    void setColor(const std::optional<Color>& color);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_ != nullptr; }
    // The spoke drawn brightest.
    int phase() const { return phase_; }

    Size sizeThatFits(const Size& size) const override;
    void drawRect(const Rect& rect) override;

private:
    double diameter() const { return style_ == Style::WhiteLarge ? 37 : 20; }

    Style style_;
    std::optional<Color> color_;
    bool hidesWhenStopped_ = true;
    int phase_ = 0;
    std::shared_ptr<Timer> timer_;
};

}  // namespace pf::ui
