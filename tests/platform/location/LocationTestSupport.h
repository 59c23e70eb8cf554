/*
 * Shared helpers for the location tests: they make fixes at chosen places and times, and record
 * what a manager tells its delegate. The recorder keeps each message in order of arrival and
 * ignores which manager sent it, so use one recorder for each manager that has to be told apart.
 */
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"
#include "platform/location/Location.h"
#include "platform/location/LocationManagerDelegate.h"

namespace locationtest {

constexpr pf::LocationCoordinate2D kBerlin{52.52, 13.405};

// A fix `metres` north of `from`, along the meridian (where distances are plain arc lengths).
inline pf::Location northOf(const pf::Location& from, double metres, pf::Date at = pf::Date::now()) {
    // Must equal the radius behind `distanceFromLocation`, as tests compare the two to within a
    // millionth of a metre.
    constexpr double kEarthMeanRadius = 6371008.8;
    // Arc length over radius gives radians, then degrees: 500 m is about 0.0045 degrees. Nothing
    // stops at the pole, so the result has to stay below 90.
    const double degrees = metres / kEarthMeanRadius * 180.0 / std::numbers::pi;
    const pf::LocationCoordinate2D moved{from.coordinate().latitude + degrees, from.coordinate().longitude};
    return pf::Location(moved, 0, 10, -1, at);
}

inline pf::Location fixAt(pf::LocationCoordinate2D where, pf::Date at = pf::Date::now()) {
    return pf::Location(where, 34, 65, 10, at);
}

// Everything a location manager told its delegate, and whether each message came on the main thread.
class RecordingDelegate : public pf::LocationManagerDelegate {
public:
    void didUpdateLocations(pf::LocationManager&, const std::vector<pf::Location>& locations) override {
        note();
        // One entry for each call, so tests can tell one batch of two fixes from two batches of
        // one.
        updates.push_back(locations);
    }
    void didFailWithError(pf::LocationManager&, const pf::Error& error) override {
        note();
        errors.push_back(error);
    }
    void didChangeAuthorization(pf::LocationManager&, pf::LocationAuthorizationStatus status) override {
        note();
        statuses.push_back(status);
    }

    std::vector<std::vector<pf::Location>> updates;
    std::vector<pf::Error> errors;
    std::vector<pf::LocationAuthorizationStatus> statuses;
    bool allOnMainThread = true;

private:
    // Once false it stays false; with no messages at all it is still true.
    void note() { allOnMainThread = allOnMainThread && pf::RunLoop::isMainThread(); }
};

}  // namespace locationtest
