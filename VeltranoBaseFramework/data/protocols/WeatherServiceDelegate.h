#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace vbase {

// The host of the weather service. It is not an OVServiceDelegate: it repeats the two host
// questions and hears of downloads per location identifier. The weather service asks only a
// delegate that conforms to this protocol (a dynamic_cast), with the answers as OVServiceDelegate
// describes them.
class WeatherServiceDelegate : public virtual pf::Object {
public:
    virtual std::optional<std::string> serverForService(const pf::Object& service) = 0;
    virtual std::optional<std::string> pathForService(const pf::Object& service) = 0;

    // Folder of the weather store.
    virtual std::optional<std::filesystem::path> persistentStorePathForService(const pf::Object& /*service*/) {
        return std::nullopt;
    }
    virtual void downloadStartedForService(const pf::Object& /*service*/, std::int64_t /*locationID*/) {}
    virtual void downloadStartedForService(const pf::Object& /*service*/, const pf::Dictionary& /*userInfo*/) {}
    virtual void downloadCompleteForService(const pf::Object& /*service*/, std::int64_t /*locationID*/) {}
    virtual void downloadNotNeededForService(const pf::Object& /*service*/, std::int64_t /*locationID*/) {}
    virtual void downloadFailedForService(const pf::Object& /*service*/, const pf::Error& /*error*/,
                                          std::int64_t /*locationID*/) {}
};

}  // namespace vbase
