#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace vbase {

// The answers of the content services, shared by all of them: per request address the featured
// configuration or a feed's items, with the time after which they no longer count as fresh.
// Entries are replaced by newer downloads and never removed. The lock is recursive, since a
// fresh answer is handed out under it and its receiver may start another request.
//
// One cache per sandbox, so per process in the application; a test's fresh sandbox starts empty.
class AddOnContentCache {
public:
    static AddOnContentCache& shared();

    // When the entry of `address` is fresh (its expiry strictly after now), runs `deliver` with
    // its data, under the lock, and answers yes.
    bool deliverFresh(const std::string& address, const std::function<void(const pf::Value&)>& deliver);
    // Keeps `data` until `expires`; without a known expiry the entry is kept empty, never fresh.
    void store(const std::string& address, std::optional<pf::Date> expires, pf::Value data);
    // The entry's data whether fresh or not; none without an entry or data.
    std::optional<pf::Value> dataFor(const std::string& address) const;

    AddOnContentCache() = default;
    AddOnContentCache(const AddOnContentCache&) = delete;
    AddOnContentCache& operator=(const AddOnContentCache&) = delete;

private:
    struct Entry {
        std::optional<pf::Date> expires;
        std::optional<pf::Value> data;
    };

    mutable std::recursive_mutex mutex_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace vbase
