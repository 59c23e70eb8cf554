/*
 * Gives media tests a local setting to run in. MediaWorld points a data store and the registered
 * screens at a feed server of its own, and Device puts a controller into a window and lets it come
 * to rest, so a test makes the world first, then a controller, then a Device. Both change state
 * that the whole process shares, the appearance rules and the interface idiom, and their
 * destructors put it back, so neither should outlive its test.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Veltrano/media/webcams/WebCamProvider.h"
#include "Veltrano/media/webcams/WebCamSettings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLSession.h"
#include "platform/foundation/Value.h"
#include "Veltrano/media/screens/MediaScreens.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/shell/store/DataStore.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/FeedServer.h"

namespace mediatest {

// Hears a provider's deliveries and whether each came on the main thread.
class ProviderListener : public app::WebCamProviderDelegate {
public:
    void webcamsDidUpdate(app::WebCamProvider&) override {
        ++calls;
        // Set once and not cleared, so a single delivery off the main thread still shows after
        // later ones on it.
        if (!pf::RunLoop::isMainThread()) offMain = true;
    }
    int calls = 0;
    bool offMain = false;
};

// A file that can't be opened gives empty bytes and no error, so a mistyped name shows up only in
// what the caller checks.
inline pf::Data fixtureBytes(const std::string& name) {
    std::ifstream in(testsupport::TestEnvironment::fixture("webcams/" + name), std::ios::binary);
    return pf::Data(std::istreambuf_iterator<char>(in), {});
}

inline std::string fixtureText(const std::string& name) {
    const pf::Data bytes = fixtureBytes(name);
    return std::string(bytes.begin(), bytes.end());
}

// The webcam service at `base` (all three hosts), with `key`.
inline app::WebCamSettings webcamSettings(const std::string& base, const std::string& key = "TestKey") {
    return {base, base, base, key, "Webcam Service"};
}

// The body at `url`, fetched at once.
inline pf::Data fetch(const std::string& url) { return pf::URLSession::shared().sendSynchronous(pf::URLRequest(url)).data; }

// 2026-06-21 10:20 UTC.
inline constexpr double kJune21 = 1782037200;

// A sandbox on the virtual clock with the feed server as the content host and the webcam
// service, a central store of its own on Berlin, and the media screens registered.
class MediaWorld {
public:
    explicit MediaWorld(double now = kJune21) {
        // The clock is set before the store exists, so nothing done while creating it sees another
        // time.
        env.clock().set(pf::Date(now));
        auto context = fakes.context();
        context.settings.contentHost = server.baseURL();
        context.settings.weatherHost = server.baseURL();
        context.settings.webcamAPIHost = server.baseURL();
        context.settings.webcamImageHost = server.baseURL();
        context.settings.webcamPageHost = server.baseURL();
        context.settings.webcamAPIKey = tools::FeedServer::kWebcamAPIKey;
        context.settings.webcamServiceName = "Webcam Service";
        store = app::DataStore::create(std::move(context));
        store->setCityObject(shelltest::place(2950159, "Berlin", 52.52, 13.405, "Europe/Berlin"));
        // The settings are read back from the store because `context` was moved into it above.
        app::MediaScreens::registerInterface(store->context().settings);
        // The application's bars, so that the screens look as they do there.
        app::ShellAppearance::setupAppearance(nullptr);
    }
    ~MediaWorld() { pf::ui::Appearance::shared().removeAllRules(); }

    static bool runUntil(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done); }
    std::string newsFeedURL() const {
        return server.baseURL() + tools::FeedServer::kServicePath + "/NewsFeed.php";
    }

    // Members are destroyed in reverse order, so the store goes first, while the server, the fakes
    // and the environment it was set up with still exist.
    testsupport::TestEnvironment env;
    tools::FeedServer server;
    shelltest::Fakes fakes;
    std::shared_ptr<app::DataStore> store;
};

// A phone (or tablet) window showing `root`, with a driver.
class Device {
public:
    explicit Device(std::shared_ptr<pf::ui::ViewController> root, bool tablet = false)
        : screen_(std::make_shared<pf::ui::Screen>(tablet ? pf::Rect{0, 0, 768, 1024} : pf::Rect{0, 0, 375, 667}, 2,
                                                   pf::EdgeInsets{20, 0, 0, 0})),
          window_(std::make_shared<pf::ui::Window>(screen_)),
          driver_(*window_) {
        // The idiom is set before the root goes in, so a view that loads on being shown already
        // finds the right kind of device.
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(tablet ? pf::ui::Device::UserInterfaceIdiom::Pad
                                                                     : pf::ui::Device::UserInterfaceIdiom::Phone);
        window_->setRootViewController(std::move(root));
        window_->makeKeyAndVisible();
        settle();
    }
    ~Device() {
        window_->setRootViewController(nullptr);
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
    }
    // Layout can queue new work and that work can change the layout, hence three rounds of both.
    // It does not wait for a given download; use MediaWorld::runUntil for that.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            pf::RunLoop::main().runUntilIdle();
            window_->layoutIfNeeded();
        }
    }
    pf::ui::Window& window() { return *window_; }
    pf::ui::testing::Driver& driver() { return driver_; }

private:
    // The order matters: the window is built from the screen and the driver from the window.
    std::shared_ptr<pf::ui::Screen> screen_;
    std::shared_ptr<pf::ui::Window> window_;
    pf::ui::testing::Driver driver_;
};

}  // namespace mediatest
