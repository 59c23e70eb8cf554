#pragma once

// The launched application shell the link, push and watch fuzz targets drive: a sandbox of its
// own, every host on a closed loopback port (ClosedHosts.h), launched as under UI testing, so no
// permission prompt waits. Its store is the process's one, which the screens also reach.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ClosedHosts.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/app/Application.h"

namespace shellfuzz {

inline constexpr const char* kClosedHost = closedhosts::kClosedHost;

// Answers every request as "already running": no picture.
class NoPictures : public app::WeatherMapTileLoader {
public:
    void loadMapTileForLocation(std::shared_ptr<const vbase::LocationResult>, pf::Size, Completion completion) override {
        completion(std::nullopt);
    }
};

inline app::AppDelegate& launchedShell(const char* name) {
    static const std::shared_ptr<app::AppDelegate> delegate = [name] {
        auto folder = std::filesystem::temp_directory_path() /
                      (std::string("veltrano-") + name + "-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(folder);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        environment.setMainBundleIdentifier("de.orvenna.veltrano");
        pf::RunLoop::main();
        const app::AppSettings settings = closedhosts::settings();
        app::AppNeighbours neighbours;
        neighbours.store = [] { return closedhosts::store(); };
        neighbours.mapTileLoader = std::make_shared<NoPictures>();
        auto shell = std::make_shared<app::AppDelegate>(settings, neighbours);
        pf::ui::Application::shared().setDelegate(shell);
        pf::ui::Application::shared().launch({"Veltrano", app::AppDelegate::kUITestingArgument});
        if (auto timer = shell->dataStore()->timer()) timer->invalidate();
        pf::RunLoop::main().runUntilIdle();
        return shell;
    }();
    return *delegate;
}

// The current location, by identity: a change to anything but a valid location is a fault.
inline void requireValidChange(const app::DataStore& store, const vbase::LocationResult* before) {
    const auto* after = store.cityObject().get();
    if (after != before && (!after || !after->checkValidity())) std::abort();
}

}  // namespace shellfuzz
