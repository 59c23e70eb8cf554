/*
 * Runs the root of a view tree: passes events to the dispatcher, tracks the focus, hosts the root
 * controller's view and drives the display pass. A mark in the layer tree reaches
 * layerTreeNeedsDisplayPass, which posts a pass to the main loop; the pass lays out the tree, then
 * walks the layers to request tiles. The scheduled_ flag links requests, posted passes and direct
 * displayIfNeeded calls, so repeated requests collapse into one. The focus is linked from both
 * sides, firstResponder_ here and firstResponderOf_ on the responder, and both ends must change
 * together.
 */
#include "platform/ui/view/Window.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/input/EventDispatcher.h"
#include "platform/ui/input/TouchEvent.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/controller/TraitCollection.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/layer/TiledLayer.h"
#include "platform/ui/presentation/PresentationController.h"

namespace pf::ui {
namespace {

std::shared_ptr<Screen> mainScreenShared() {
    // The main screen is a static object: shared without ownership.
    return std::shared_ptr<Screen>(&Screen::mainScreen(), [](Screen*) {});
}

}  // namespace

Window::Window(std::shared_ptr<Screen> screen)
    : View(Rect{}), screen_(screen ? std::move(screen) : mainScreenShared()), dispatcher_(std::make_unique<EventDispatcher>(*this)) {
    // The base view is built before screen_ is set, so the size can only come from the screen
    // here.
    setFrame(screen_->bounds());
    setContentScaleFactor(screen_->scale());
}

Window::~Window() {
    // Views held elsewhere (by a controller, a test) outlive the window: they leave it as on
    // removal, hearing the move hooks, so none of them is left reaching it.
    for (const std::shared_ptr<View>& view : std::vector(subviews())) view->removeFromSuperview();
    *scheduled_ = false;
    // The responder is not owned and may outlive the window, so its link back is cleared.
    if (firstResponder_) firstResponder_->firstResponderOf_ = nullptr;
}

Screen& Window::screen() const { return *screen_; }

void Window::setScreen(std::shared_ptr<Screen> screen) {
    screen_ = screen ? std::move(screen) : mainScreenShared();
    setContentScaleFactor(screen_->scale());
    setNeedsLayout();
}

EdgeInsets Window::windowSafeAreaInsets() const { return safeAreaInsets_.value_or(screen_->safeAreaInsets()); }

void Window::setWindowSafeAreaInsets(const std::optional<EdgeInsets>& insets) {
    safeAreaInsets_ = insets;
    setNeedsLayout();
}

void Window::makeKeyAndVisible() {
    key_ = true;
    setHidden(false);
    if (!rootViewController_) return;
    rootViewController_->beginAppearanceTransition(true, false);
    rootViewController_->endAppearanceTransition();
}

// The old controller is moved out first, so rootViewController() already names the new one while
// the old one's hooks run. Each begin and end pair encloses the removal or insertion, and is sent
// only while the window is key.
void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == rootViewController_) return;
    const std::shared_ptr<ViewController> old = std::move(rootViewController_);
    rootViewController_ = std::move(controller);
    if (old) {
        if (key_) old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded() && old->view().superview() == this) old->view().removeFromSuperview();
        if (key_) old->endAppearanceTransition();
    }
    if (!rootViewController_) return;
    View& content = rootViewController_->view();
    content.setFrame(bounds());
    content.setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    rootViewController_->updateTraitCollection(TraitCollection::forSpace(bounds().size(), screen_->scale()));
    if (key_) rootViewController_->beginAppearanceTransition(true, false);
    insertSubview(rootViewController_->viewPtr(), 0);
    Appearance::shared().applyToTree(content);
    if (key_) rootViewController_->endAppearanceTransition();
}

void Window::layoutSubviews() {
    const TraitCollection traits = TraitCollection::forSpace(bounds().size(), screen_->scale());
    // Each presented controller starts from the window's traits, not from those of the one beneath
    // it; one without a presentation controller is passed over, but the walk goes on.
    for (ViewController* controller = rootViewController_.get(); controller;
         controller = controller->presentedViewController()) {
        if (controller == rootViewController_.get()) {
            controller->updateTraitCollection(traits);
        } else if (controller->hasPresentationController()) {
            controller->updateTraitCollection(controller->presentationController().traitsForPresented(traits));
        }
    }
}

void Window::sendEvent(const Event& event) {
    if (const auto* touches = dynamic_cast<const TouchEvent*>(&event)) {
        dispatcher_->dispatch(*touches);
        return;
    }
    if (const auto* motion = dynamic_cast<const MotionEvent*>(&event)) dispatcher_->dispatch(*motion);
}

// False for null, or when the current holder refuses to resign and so keeps the focus; true, with
// no notice sent, when the responder already has it.
bool Window::makeFirstResponder(Responder* responder) {
    if (!responder || firstResponder_ == responder) return responder != nullptr;
    if (firstResponder_ && !firstResponder_->resignFirstResponder()) return false;
    firstResponder_ = responder;
    responder->firstResponderOf_ = this;
    responder->didChangeFirstResponder();
    return true;
}

void Window::forgetFirstResponder(Responder* responder) {
    if (!responder) return;
    if (firstResponder_ == responder) firstResponder_ = nullptr;
    responder->firstResponderOf_ = nullptr;
}

// No focus, a focus outside root, or one held by a responder that is not a view all count as
// success.
bool Window::endEditingIn(const View& root, bool force) {
    auto* view = dynamic_cast<View*>(firstResponder_);
    if (!view || (view != &root && !view->isDescendantOfView(&root))) return true;
    if (view->resignFirstResponder()) return true;
    if (!force) return false;
    forgetFirstResponder(view);
    view->didChangeFirstResponder();
    return true;
}

void Window::layerTreeNeedsDisplayPass(Layer&) {
    if (*scheduled_) return;
    *scheduled_ = true;
    // The closure holds a raw this, so the weak token must be checked before the window is
    // touched; it expires with the window.
    std::weak_ptr<bool> token = scheduled_;
    RunLoop::main().post([this, token] {
        const std::shared_ptr<bool> alive = token.lock();
        if (!alive || !*alive) return;  // the window went, or ran its pass already
        displayIfNeeded();
    });
}

// The flag is cleared before layout, so a mark made during the pass schedules another one. Layout
// runs before the tile walk so that tiles are requested for the new geometry.
void Window::displayIfNeeded() {
    *scheduled_ = false;
    layoutIfNeeded();
    requestTiles(layer(), 1);
}

// zoom is the product of the horizontal scales down from the window's layer: a tiled layer with
// contentsScale 2, itself scaled 1.5 in its superlayer, asks at 1 * 1.5 * 2 = 3. A hidden layer
// ends the walk for everything below it.
void Window::requestTiles(Layer& layer, double zoom) {
    if (layer.isHidden()) return;
    if (auto* tiled = dynamic_cast<TiledLayer*>(&layer)) {
        const Rect visible = layer.convertRectFromLayer(bounds(), &this->layer());
        tiled->requestTiles(visible, zoom * tiled->contentsScale());
    }
    for (const std::shared_ptr<Layer>& sublayer : std::vector(layer.sublayers())) {
        requestTiles(*sublayer, zoom * sublayer->transformToSuperlayer().xScale());
    }
}

}  // namespace pf::ui
