#pragma once

#include <memory>

#include "Veltrano/shell/onboarding/WelcomeViewControllerDelegate.h"
#include "platform/ui/controller/ViewController.h"

namespace pf::ui {
class Button;
class ImageView;
class Label;
}  // namespace pf::ui

namespace app {

// What the three welcome pages share: the weak delegate, the outlets of their title, text and
// buttons, the continue button's look, and that each page finishes once.
class WelcomePage : public pf::ui::ViewController {
public:
    static constexpr double kButtonBorderWidth = 1.0;
    static constexpr double kButtonCornerRadius = 6.0;

    std::shared_ptr<WelcomeViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WelcomeViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    pf::ui::ImageView* imageView() const { return imageView_.lock().get(); }
    pf::ui::Label* titleLabel() const { return titleLabel_.lock().get(); }
    pf::ui::Label* descLabel() const { return descLabel_.lock().get(); }
    pf::ui::Button* nextButton() const { return nextButton_.lock().get(); }
    pf::ui::Button* skipButton() const { return skipButton_.lock().get(); }
    void setOutlets(std::weak_ptr<pf::ui::ImageView> image, std::weak_ptr<pf::ui::Label> title,
                    std::weak_ptr<pf::ui::Label> desc, std::weak_ptr<pf::ui::Button> next,
                    std::weak_ptr<pf::ui::Button> skip);

    virtual void nextButtonPressed() = 0;
    virtual void skipButtonPressed() {}
    bool didFinish() const { return finished_; }

protected:
    // The title "Continue", a border of the button's tint and rounded corners.
    void styleContinueButton();
    void setSkipTitle();
    // Tells the delegate once; later calls do nothing.
    void finish();

private:
    std::weak_ptr<WelcomeViewControllerDelegate> delegate_;
    std::weak_ptr<pf::ui::ImageView> imageView_;
    std::weak_ptr<pf::ui::Label> titleLabel_;
    std::weak_ptr<pf::ui::Label> descLabel_;
    std::weak_ptr<pf::ui::Button> nextButton_;
    std::weak_ptr<pf::ui::Button> skipButton_;
    bool finished_ = false;
};

}  // namespace app
