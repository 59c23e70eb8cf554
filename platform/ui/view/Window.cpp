#include "platform/ui/view/Window.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/layer/TiledLayer.h"

namespace pf::ui {
namespace {

std::shared_ptr<Screen> mainScreenShared() {
    // The main screen is a static object: shared without ownership.
    return std::shared_ptr<Screen>(&Screen::mainScreen(), [](Screen*) {});
}

}  // namespace

Window::Window(std::shared_ptr<Screen> screen) : View(Rect{}), screen_(screen ? std::move(screen) : mainScreenShared()) {
    setFrame(screen_->bounds());
    setContentScaleFactor(screen_->scale());
}

Window::~Window() { *scheduled_ = false; }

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

void Window::sendEvent(const Event&) {}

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
