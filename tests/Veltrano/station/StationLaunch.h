#pragma once

#include <memory>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/station/sync/NADeviceManager.h"
#include "platform/ui/app/Application.h"
#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "tests/Veltrano/station/StationWorld.h"

namespace stationtest {

// The application launched over the world's store, its hosts the feed server's, with the sync a
// launch starts run to its end. The shared application forgets it when this goes.
class LaunchedApp {
public:
    explicit LaunchedApp(StationWorld& world) {
        shelltest::registerTabStoryboards();
        auto neighbours = fakes_.neighbours();
        app::AppComposition::fillNeighbours(neighbours);
        neighbours.store = [&world] { return world.store; };
        delegate = std::make_shared<app::AppDelegate>(world.context().settings, neighbours);
        pf::ui::Application::shared().setDelegate(delegate);
        delegate->didFinishLaunchingWithOptions(pf::ui::Application::shared(), {});
        world.runUntil([] { return !app::NADeviceManager::sharedManager().isSyncing(); });
        world.settle();
    }
    ~LaunchedApp() { pf::ui::Application::shared().setDelegate(nullptr); }
    LaunchedApp(const LaunchedApp&) = delete;
    LaunchedApp& operator=(const LaunchedApp&) = delete;

private:
    shelltest::AppFakes fakes_;

public:
    std::shared_ptr<app::AppDelegate> delegate;
};

}  // namespace stationtest
