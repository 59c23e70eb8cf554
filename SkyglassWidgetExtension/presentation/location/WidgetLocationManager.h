#pragma once

#include <functional>
#include <memory>

#include "platform/location/LocationManager.h"
#include "platform/location/LocationManagerDelegate.h"

namespace widget {

// The device's place for the widget: owns a location manager and is its delegate. Making one
// asks for permission while the user has not decided; it never starts updates itself.
class WidgetLocationManager : public pf::LocationManagerDelegate,
                              public std::enable_shared_from_this<WidgetLocationManager> {
    struct Key {
        explicit Key() = default;
    };

public:
    using Handler = std::function<void(const pf::Location&)>;

    static std::shared_ptr<WidgetLocationManager> create();
    explicit WidgetLocationManager(Key);

    const std::shared_ptr<pf::LocationManager>& locationManager() const { return locationManager_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // The newest fix of a delivery goes to the handler.
    void didUpdateLocations(pf::LocationManager& manager, const std::vector<pf::Location>& locations) override;
    // Written to standard output as one line; nothing else changes.
    void didFailWithError(pf::LocationManager& manager, const pf::Error& error) override;

private:
    std::shared_ptr<pf::LocationManager> locationManager_;
    Handler handler_;
};

}  // namespace widget
