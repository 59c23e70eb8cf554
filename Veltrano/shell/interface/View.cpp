/*
 * Places subviews through a stored closure that gets the view's size on each layout pass. Setting
 * or extending the closure requests a new layout. layoutSubviews calls layout_ without testing it,
 * so each method that changes it leaves a callable closure behind.
 */
#include "Veltrano/shell/interface/View.h"

#include <numbers>

#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Screen.h"

namespace app {

View::View(const pf::Rect& frame) : pf::ui::View(frame) {}

View::View(const Subviews& subviews, Layout layout) : pf::ui::View(pf::Rect{}) {
    setBackgroundColor(std::nullopt);
    for (const auto& view : subviews) addSubview(view);
    setLayoutSubviewsBasedOnViewSize(std::move(layout));
}

std::shared_ptr<View> View::containerForView(std::shared_ptr<pf::ui::View> view, double degrees) {
    // Taken before `view` is moved into the subview list. The closure holds only this raw pointer,
    // so the view must be alive whenever the closure runs.
    pf::ui::View* turned = view.get();
    const double radians = degrees * std::numbers::pi / 180;
    // The frame is only meaningful untransformed: every layout starts from the upright view.
    return std::make_shared<View>(Subviews{std::move(view)}, [turned, radians](const pf::Size& size) {
        turned->setTransform(pf::AffineTransform::identity());
        turned->setFrame({0, 0, size.width, size.height});
        turned->setTransform(pf::AffineTransform::rotation(radians));
    });
}

void View::setLayoutSubviewsBasedOnViewSize(Layout layout) {
    // Calling an empty std::function throws, so an empty argument becomes a closure that does
    // nothing.
    layout_ = layout ? std::move(layout) : Layout([](const pf::Size&) {});
    setNeedsLayout();
}

void View::addWithSubviews(const Subviews& subviews, Layout layout) {
    for (const auto& view : subviews) addSubview(view);
    Layout previous = std::move(layout_);
    // Adding A and then B runs B, then A, then the first closure, so an earlier closure has the
    // last word on a view that both place.
    layout_ = [layout = std::move(layout), previous = std::move(previous)](const pf::Size& size) {
        if (layout) layout(size);
        previous(size);
    };
    setNeedsLayout();
}

void View::removeAllSubviews() {
    layout_ = [](const pf::Size&) {};
    while (!subviews().empty()) subviews().back()->removeFromSuperview();
}

void View::setOnViewTappedListener(std::function<void()> handler) {
    onViewTapped_ = std::move(handler);
    // The recogniser looks up onViewTapped_ at each tap, so a replaced handler works without a
    // second recogniser, which would call it twice.
    if (tapAttached_) return;
    tapAttached_ = true;
    addGestureRecognizer(std::make_shared<pf::ui::TapGestureRecognizer>([this](pf::ui::GestureRecognizer& recognizer) {
        thisViewWasTapped(recognizer);
    }));
}

void View::thisViewWasTapped(pf::ui::GestureRecognizer& recognizer) {
    (void)recognizer;
    if (onViewTapped_) onViewTapped_();
}

void View::layoutSubviews() {
    pf::ui::View::layoutSubviews();
    layout_(bounds().size());
}

void FullScreenOverlayView::layoutSubviews() {
    const pf::Rect screen = pf::ui::Screen::mainScreen().bounds();
    // The frame is corrected before the base pass, so the closure gets the screen's size.
    if (frame() != screen) setFrame(screen);
    View::layoutSubviews();
}

}  // namespace app
