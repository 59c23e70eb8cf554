#include "platform/ui/view/Window.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/input/EventDispatcher.h"
#include "platform/ui/input/TouchEvent.h"
#include "platform/ui/layer/TiledLayer.h"

namespace pf::ui {
namespace {

std::shared_ptr<Screen> mainScreenShared() {
    // The main screen is a static object: shared without ownership.
    return std::shared_ptr<Screen>(&Screen::mainScreen(), [](Screen*) {});
}

}  // namespace

Window::Window(std::shared_ptr<Screen> screen)
    : View(Rect{}), screen_(screen ? std::move(screen) : mainScreenShared()), dispatcher_(std::make_unique<EventDispatcher>(*this)) {
    setFrame(screen_->bounds());
    setContentScaleFactor(screen_->scale());
}

Window::~Window() {
    *scheduled_ = false;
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
}

void Window::sendEvent(const Event& event) {
    if (const auto* touches = dynamic_cast<const TouchEvent*>(&event)) {
        dispatcher_->dispatch(*touches);
        return;
    }
    if (const auto* motion = dynamic_cast<const MotionEvent*>(&event)) dispatcher_->dispatch(*motion);
}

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
    std::weak_ptr<bool> token = scheduled_;
    RunLoop::main().post([this, token] {
        const std::shared_ptr<bool> alive = token.lock();
        if (!alive || !*alive) return;  // the window went, or ran its pass already
        displayIfNeeded();
    });
}

void Window::displayIfNeeded() {
    *scheduled_ = false;
    layoutIfNeeded();
    requestTiles(layer(), 1);
}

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
