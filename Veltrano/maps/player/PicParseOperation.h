#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace vbase {
class LocationResult;
}

namespace app {

class OVApplicationDelegate;

// Reads one answer of the picture-list feed on the application's parse queue, writes its
// pictures to the mapping database on the main thread (waiting for it) and announces them with
// "pictureConfigUpdated", posted on the main thread through the default notification queue and
// coalesced with others of its name. An answer without a complete "mapfeed" writes and announces
// nothing.
class PicParseOperation : public pf::Object, public std::enable_shared_from_this<PicParseOperation> {
public:
    PicParseOperation(pf::Data myData, std::shared_ptr<vbase::LocationResult> cityObject,
                      std::optional<std::string> type);

    // Queues the operation on the application's parse queue unless an equal one is queued or
    // running there; false when it was not queued.
    static bool enqueue(std::shared_ptr<PicParseOperation> operation, OVApplicationDelegate& application);

    // Equal to an operation for the same country and type; operations without a type never are.
    bool isEqual(const PicParseOperation& other) const;
    // Equal to the text of the request key of its country and type.
    bool isEqual(const std::string& key) const;

    // Runs `myTaskMethod`; whatever it throws is swallowed.
    void main();
    void myTaskMethod();

    const pf::Data& myData() const { return myData_; }
    const std::shared_ptr<vbase::LocationResult>& cityObject() const { return cityObject_; }
    const std::optional<std::string>& type() const { return type_; }

private:
    std::int64_t countryId() const;

    pf::Data myData_;
    std::shared_ptr<vbase::LocationResult> cityObject_;
    std::optional<std::string> type_;
};

}  // namespace app
