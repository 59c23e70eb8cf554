#pragma once

// A map tab and screen that record what a jump to the map asks of them, for the jump's own tests
// and the application delegate's.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tab/OVMapViewContainer.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"

namespace maptabfakes {

// The map screen: its refresh answers as told; the zooms it was asked for.
class FakeMapScreen : public app::OVMapViewController {
public:
    void refreshViewWithCompletionHandler(std::function<void(bool)> completion) override {
        ++refreshes;
        completion(refreshSucceeds);
    }
    void zoomToLocation(const vbase::LocationResult& location, const std::string& parameter) override {
        zooms.emplace_back(location.uid()->integerValue(), parameter);
    }
    bool refreshSucceeds = true;
    int refreshes = 0;
    std::vector<std::pair<std::int64_t, std::string>> zooms;
};

// The map tab: its screen exists only once its view was loaded.
class FakeMapContainer : public app::OVMapViewContainer {
public:
    void viewDidLoad() override {
        OVMapViewContainer::viewDidLoad();
        screen_ = std::make_shared<FakeMapScreen>();
        setMapViewController(screen_);
    }
    FakeMapScreen* screen() const { return screen_.get(); }

private:
    std::shared_ptr<FakeMapScreen> screen_;
};

}  // namespace maptabfakes
