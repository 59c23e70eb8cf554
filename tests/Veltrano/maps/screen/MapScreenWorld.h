#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tab/MapLayerTableViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/maps/MapsWorld.h"

namespace mapstest {

// The layer menu beside the screen, writing down what it is told before it acts on it.
class RecordingLayerMenu : public app::MapLayerTableViewController {
public:
    void setMenuContent(const std::optional<pf::Array>& groups) override {
        contents.push_back(groups);
        MapLayerTableViewController::setMenuContent(groups);
    }
    void selectRow(std::int64_t row, std::int64_t section) override {
        selected.emplace_back(row, section);
        MapLayerTableViewController::selectRow(row, section);
    }
    void didReloadData() override {
        ++reloads;
        MapLayerTableViewController::didReloadData();
    }

    std::vector<std::optional<pf::Array>> contents;
    std::vector<std::pair<std::int64_t, std::int64_t>> selected;
    int reloads = 0;
};

// The maps world with the central store pointed at its map server, the maps storyboard
// registered and the screen's process-wide flags as at a launch.
class MapScreenWorld : public MapsWorld {
public:
    MapScreenWorld() {
        pointMapsAt(maps.baseURL());
        app::MapScreens::registerInterface();
        app::OVMapViewController::resetProcessFlagsForTesting();
    }

    // A new central store whose settings name `mapHost` as the map server.
    void pointMapsAt(const std::string& mapHost) {
        auto context = fakes.context();
        context.settings.weatherHost = server.baseURL();
        context.settings.warningHost = server.baseURL();
        context.settings.locationIDHost = server.baseURL();
        context.settings.mapHost = mapHost;
        store.reset();
        store = app::DataStore::create(std::move(context));
    }

    static std::shared_ptr<app::OVMapViewController> makeScreen() {
        auto made = pf::ui::Storyboard::named(app::MapScreens::kStoryboard)
                        ->instantiateViewControllerWithIdentifier(app::OVMapViewController::kStoryboardIdentifier);
        return std::dynamic_pointer_cast<app::OVMapViewController>(made);
    }
};

// A phone (375 × 667) or a tablet (768 × 1024) showing `root`.
class Device {
public:
    explicit Device(std::shared_ptr<pf::ui::ViewController> root, bool tablet = false)
        : screen_(std::make_shared<pf::ui::Screen>(tablet ? pf::Rect{0, 0, 768, 1024} : pf::Rect{0, 0, 375, 667}, 2,
                                                   pf::EdgeInsets{20, 0, 0, 0})),
          window_(std::make_shared<pf::ui::Window>(screen_)) {
        window_->setRootViewController(std::move(root));
        window_->makeKeyAndVisible();
        settle();
    }
    ~Device() { window_->setRootViewController(nullptr); }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            pf::RunLoop::main().runUntilIdle();
            window_->layoutIfNeeded();
        }
    }
    pf::ui::Window& window() { return *window_; }
    // For the application's key window, whose controllers hear a memory warning.
    const std::shared_ptr<pf::ui::Window>& windowPointer() const { return window_; }

private:
    std::shared_ptr<pf::ui::Screen> screen_;
    std::shared_ptr<pf::ui::Window> window_;
};

// Sets the device kind for the test's life.
class Idiom {
public:
    explicit Idiom(bool tablet) {
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(tablet ? pf::ui::Device::UserInterfaceIdiom::Pad
                                                                     : pf::ui::Device::UserInterfaceIdiom::Phone);
    }
    ~Idiom() { pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone); }
};

}  // namespace mapstest
