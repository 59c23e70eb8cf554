#pragma once

#include <filesystem>
#include <optional>

#include "VeltranoBaseFramework/data/protocols/OVServiceDelegate.h"
#include "platform/foundation/Value.h"

namespace vbase {

// The host of the featured-content and news service.
class AddOnServiceDelegate : public virtual OVServiceDelegate {
public:
    // Where the list of news items already read is kept.
    virtual std::optional<std::filesystem::path> storageURLForGUIDs() { return std::nullopt; }
    // `result` is a dictionary (the featured configuration) or a list (news items).
    virtual void didCompleteDownload(const pf::Object& /*service*/, const pf::Value& /*result*/) {}
};

}  // namespace vbase
