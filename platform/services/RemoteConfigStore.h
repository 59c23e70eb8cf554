#pragma once

#include <filesystem>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {

// The file in which a remote configuration keeps its values across launches: the activated
// values, the newest fetched ones not yet activated, and when they were fetched, as a binary
// property list.
struct RemoteConfigStore {
    Dictionary active;
    std::optional<Dictionary> fetched;
    std::optional<Date> lastFetch;

    // None when there is no file; a file that is no such store is moved aside and reads as none.
    static std::optional<RemoteConfigStore> read(const std::filesystem::path& file);
    // Makes the file's folder when missing.
    Error write(const std::filesystem::path& file) const;
};

}  // namespace pf
