/*
 * Supplies the weather tests with recorded feeds, as bytes or as text, and with a ready-made
 * location.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"
#include "tests/support/TestEnvironment.h"

// The place and the recorded feeds the weather import and service tests share.
namespace weatherservicetest {

inline constexpr std::int64_t kBerlin = 18228265;

inline pf::Data feedData(const std::string& name) {
    // readFile gives an optional, and value() throws std::bad_optional_access when the recording
    // is missing, so a test stops here instead of running on empty data.
    return pf::FileManager::defaultManager().readFile(testsupport::TestEnvironment::fixture("feeds/" + name)).value();
}

inline std::string fixtureFeed(const std::string& name) {
    const pf::Data data = feedData(name);
    return std::string(data.begin(), data.end());
}

// The uid varies with the caller; name, coordinates and time zone stay Berlin's, so two locations
// made here differ in uid alone.
inline std::shared_ptr<vbase::LocationResult> makeLocation(std::int64_t uid) {
    auto location = std::make_shared<vbase::LocationResult>();
    location->setUid(vbase::Number(uid));
    location->setName("Berlin");
    location->setLatitude(vbase::Number(52.53));
    location->setLongitude(vbase::Number(13.38));
    location->setTimezone("Europe/Berlin");
    return location;
}

}  // namespace weatherservicetest
