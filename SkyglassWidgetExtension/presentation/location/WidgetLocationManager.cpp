/*
 * Wires a platform location manager to its delegate and passes delivered fixes on to one
 * replaceable handler.
 */
#include "SkyglassWidgetExtension/presentation/location/WidgetLocationManager.h"

#include <iostream>

namespace widget {

std::shared_ptr<WidgetLocationManager> WidgetLocationManager::create() {
    auto manager = std::make_shared<WidgetLocationManager>(Key{});
    // The delegate is handed over as a shared pointer, which exists only after make_shared
    // returns, so this step cannot move into the constructor. It precedes the permission request.
    manager->locationManager_->setDelegate(manager);
    if (pf::LocationManager::authorizationStatus() == pf::LocationAuthorizationStatus::NotDetermined) {
        manager->locationManager_->requestWhenInUseAuthorization();
    }
    return manager;
}

WidgetLocationManager::WidgetLocationManager(Key) : locationManager_(pf::LocationManager::create()) {}

void WidgetLocationManager::didUpdateLocations(pf::LocationManager&, const std::vector<pf::Location>& locations) {
    // back() on an empty vector is undefined, and calling an empty std::function throws.
    if (!handler_ || locations.empty()) return;
    handler_(locations.back());
}

void WidgetLocationManager::didFailWithError(pf::LocationManager&, const pf::Error& error) {
    std::cout << error.localizedDescription() << std::endl;
}

}  // namespace widget
