#pragma once

#include <optional>
#include <span>
#include <cstdint>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {

// The document the remote-configuration service answers: a JSON object whose "entries" object
// holds the values by key, each a text, a number or a boolean.
//   {"entries": {"premium_support_contact_url": "mailto:help@example.org", "show_news": true}}
class RemoteConfigDocument {
public:
    RemoteConfigDocument() = delete;

    // The entries, or none with `error` set (RemoteConfig::kInvalidDocument) for anything else.
    static std::optional<Dictionary> parse(std::span<const std::uint8_t> bytes, Error* error = nullptr);
};

}  // namespace pf
