#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/Value.h"

namespace app {

// The station records' key-value store over the standard user defaults, serialising every
// access with its own lock. A record takes its own lock first and this one inside it. One per
// sandbox; it writes the defaults to disk when the application is about to terminate.
class NAUserDataStorer {
public:
    static constexpr const char* kUserKey = "UDUserKey";
    static constexpr const char* kDeviceListKey = "UDDeviceListKey";
    static constexpr const char* kCurrentDeviceKey = "UDCurrentDeviceKey";
    static constexpr const char* kDeviceHistoryKey = "deviceHistoryData";

    static NAUserDataStorer& gUserDataStorer();

    NAUserDataStorer();
    NAUserDataStorer(const NAUserDataStorer&) = delete;
    NAUserDataStorer& operator=(const NAUserDataStorer&) = delete;

    // Sets the value (null removes the key); with `forceSync` writes the defaults to disk at
    // once; with a notification name posts it (no sender) inside the lock.
    void storeData(const pf::Value& value, const std::string& key, bool forceSync,
                   const std::optional<std::string>& notificationName);
    void storeData(const pf::Value& value, const std::string& key, bool forceSync) {
        storeData(value, key, forceSync, std::nullopt);
    }
    void storeData(const pf::Value& value, const std::string& key) { storeData(value, key, false, std::nullopt); }
    // Null when the key holds nothing.
    pf::Value getUserDataForKey(const std::string& key) const;
    void removeUserDataForKey(const std::string& key);
    // Writes the defaults to disk.
    void synchronize();

private:
    // Recursive: an observer of a posted notice may read the store again.
    mutable std::recursive_mutex mutex_;
    pf::NotificationToken terminate_;
};

}  // namespace app
