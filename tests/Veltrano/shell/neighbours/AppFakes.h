/*
 * Supplies replacements for what the app needs at launch: the welcome question, the location
 * permission, web pages, map pictures and the tab storyboards. AppFakes builds on the shell's
 * Fakes, so welcome, permission, favourites and picture calls end up in one log in the order they
 * came, while web pages and the map loader keep their own records. neighbours() hands the fakes to
 * an AppDelegate through closures that capture the AppFakes object, which therefore must stay
 * where it is and outlive the calls made through them.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/shell/neighbours/AppNeighbours.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include <mutex>
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/storyboard/Storyboard.h"

namespace shelltest {

// Answers inside the call with whatever `show` holds at that moment. It starts as false, so a
// launch goes on without the welcome screen unless a test sets it first.
class FakeWelcome : public app::WelcomeTest {
public:
    explicit FakeWelcome(CallLog log) : log_(std::move(log)) {}
    void shouldShowWelcomeScreenWithCompletionHandler(std::function<void(bool)> completion) override {
        // Logged before the completion runs, so this entry precedes anything the completion logs
        // itself.
        log_->push_back("shouldShowWelcomeScreen");
        completion(show);
    }
    bool show = false;

private:
    CallLog log_;
};

class FakeLocationPermission : public app::LocationPermission {
public:
    explicit FakeLocationPermission(CallLog log) : log_(std::move(log)) {}
    void requestWhenInUseAuthorization() override {
        log_->push_back("requestWhenInUseAuthorization");
        // Runs inside the request, which lets a test change the permission at that exact point.
        // The check is needed because calling an empty std::function throws.
        if (onRequest) onRequest();
    }
    std::function<void()> onRequest;

private:
    CallLog log_;
};

class FakeWebPage : public app::WebPageScreen {
public:
    explicit FakeWebPage(std::string nib) : nibName(std::move(nib)) {}
    void setCurrentRequest(const pf::URL& request) override { currentRequest = request; }
    void setEnablePageScaling(bool enable) override { pageScaling = enable; }
    bool pageScaling = false;
    std::string nibName;
    // Empty until the first request; a later request replaces the earlier one, so just the latest
    // can be checked.
    std::optional<pf::URL> currentRequest;
};

// The map-picture composer: records the requests and answers from a worker with the set picture
// (none: the "already running" answer).
class FakeMapTileLoader : public app::WeatherMapTileLoader {
public:
    // The uid is empty both when no location was passed and when the location has none.
    struct Request {
        std::optional<std::int64_t> uid;
        pf::Size size;
        bool onMainThread = false;
    };
    // Notes the call on the thread that makes it and posts the answer to the main queue, so the
    // completion does not run inside this call. The picture is copied under the lock and the
    // completion runs without it, so a completion may call the loader again without blocking
    // itself.
    void loadMapTileForLocation(std::shared_ptr<const vbase::LocationResult> location, pf::Size size,
                                Completion completion) override {
        std::optional<app::MapParameterImage> answer;
        {
            std::lock_guard lock(mutex);
            requests.push_back({location && location->uid() ? std::optional(location->uid()->integerValue())
                                                            : std::nullopt,
                                size, pf::RunLoop::isMainThread()});
            answer = picture;
        }
        pf::DispatchQueue::main().async([completion, answer] { completion(answer); });
    }
    // Returns a copy made under the lock, so a test can go through it while a worker adds further
    // requests.
    std::vector<Request> recorded() {
        std::lock_guard lock(mutex);
        return requests;
    }
    // A 4 x 4 grey picture of the layer.
    static app::MapParameterImage pictureOf(const char* paramID, const char* name) {
        app::MapParameterImage picture;
        // Grey8 takes one byte per pixel, so 4 rows of 4 bytes need the 16 bytes given here, each
        // of them 0x80, a middle grey.
        picture.image = std::make_shared<pf::Image>(*pf::Image::fromPixels(4, 4, pf::Image::PixelLayout::Grey8, 4,
                                                                            pf::Data(16, 0x80)));
        picture.dtg = pf::Date(1'700'000'000);
        // Without a name the picture carries no descriptor at all and paramID is not read. With a
        // name, paramID must not be null, because a std::string is built from it.
        if (name) {
            picture.descriptor = std::make_shared<vbase::MapParameterDescriptor>();
            picture.descriptor->setParamID(std::string(paramID));
            picture.descriptor->setName(std::string(name));
        }
        return picture;
    }

    std::mutex mutex;
    std::vector<Request> requests;
    // Read under the mutex when a load comes in, so set it before loads start or while holding the
    // mutex.
    std::optional<app::MapParameterImage> picture;
};

// A placeholder screen for each tab's storyboard, titled by the storyboard's name; "graphs" in
// a navigation controller as the real one is.
inline void registerTabStoryboards() {
    using namespace pf::ui;
    for (const char* name : {"weather", "maps", "more"}) {
        // The scene's closure runs later, when the storyboard is instantiated, so it keeps its own
        // copy of the title.
        std::string title = name;
        Storyboard::registerScene<ViewController>(name, "root", {[title](ViewController& c, NibBuilder&) {
                                                      c.setTitle(title);
                                                  }});
        Storyboard::setInitialScene(name, "root");
    }
    Storyboard::registerScene<NavigationController>(
        "graphs", "root", {[](NavigationController& navigation, NibBuilder&) {
            auto chart = std::make_shared<ViewController>();
            chart->setTitle("graphs");
            navigation.setViewControllers({chart});
            navigation.setTitle("graphs");
        }});
    Storyboard::setInitialScene("graphs", "root");
}

// The fakes of the shell core and of the launch, all writing to one log.
struct AppFakes : Fakes {
    // `log` belongs to the base and is constructed before these members, so it can be passed on
    // here.
    std::shared_ptr<FakeWelcome> welcome = std::make_shared<FakeWelcome>(log);
    std::shared_ptr<FakeLocationPermission> permission = std::make_shared<FakeLocationPermission>(log);
    // Gains one entry for each page requested, in the order of the requests.
    std::vector<std::shared_ptr<FakeWebPage>> webPages;
    std::shared_ptr<FakeMapTileLoader> mapLoader = std::make_shared<FakeMapTileLoader>();
    std::shared_ptr<app::DataStore> store;

    app::AppNeighbours neighbours() {
        app::AppNeighbours neighbours;
        // The store is created when the launch calls this closure, not when neighbours() is
        // called. Until then `store` is null; afterwards it gives the test the same object the app
        // uses.
        neighbours.store = [this] {
            store = app::DataStore::create(context());
            return store;
        };
        neighbours.welcome = welcome;
        neighbours.location = permission;
        neighbours.makeWebPage = [this](const std::string& nib) {
            webPages.push_back(std::make_shared<FakeWebPage>(nib));
            return webPages.back();
        };
        neighbours.mapTileLoader = mapLoader;
        return neighbours;
    }
};

}  // namespace shelltest
