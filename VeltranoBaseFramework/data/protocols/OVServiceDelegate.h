#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Object.h"

namespace vbase {

// The host questions most services ask, and the progress of their downloads. The framework
// keeps no server address of its own: every host and path comes from here. `service` is the
// asking service object; a host serving several services tells them apart by its dynamic type.
//
// Required questions answer none for "nothing" (the service then builds no address); an empty
// text is an answer (an empty path is joined as it is). Optional questions answer none when the
// host does not implement them, and the service falls back to its own default; a host that
// implements one but has nothing to say answers an empty value. Notices do nothing by default.
class OVServiceDelegate : public virtual pf::Object {
public:
    // Scheme and host, without a trailing slash.
    virtual std::optional<std::string> serverForService(const pf::Object& service) = 0;
    // Path prefix on that server.
    virtual std::optional<std::string> pathForService(const pf::Object& service) = 0;

    virtual void downloadStartedForService(const pf::Object& /*service*/) {}
    virtual void downloadCompleteForService(const pf::Object& /*service*/) {}
    virtual void downloadNotNeededForService(const pf::Object& /*service*/) {}
    // `error` may be empty: some failures come without one.
    virtual void downloadFailedForService(const pf::Object& /*service*/, const pf::Error& /*error*/) {}

    // A language code such as "en".
    virtual std::optional<std::string> languageForService(const pf::Object& /*service*/) { return std::nullopt; }
    virtual std::optional<pf::Locale> localeForService(const pf::Object& /*service*/) { return std::nullopt; }
    // Protocol version of the map menu and frame-list requests.
    virtual std::optional<std::string> versionForService(const pf::Object& /*service*/) { return std::nullopt; }
    // Protocol version of the pressure-level requests.
    virtual std::optional<std::string> versionForGribService(const pf::Object& /*service*/) { return std::nullopt; }
    // Product identifier sent to the map server.
    virtual std::optional<std::string> productIDForService(const pf::Object& /*service*/) { return std::nullopt; }
};

}  // namespace vbase
