#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {

// The cloud key-value store of the application, kept by the sandbox as a property list: the
// device's copy of what the account's other devices share. It keeps the platform's limits (1 MB
// in all, 1024 keys, keys of 64 bytes): a value that would pass them is not stored and the
// changed-externally notice reports a quota violation for its key. Another device's changes
// (pf::KeyValueStoreSimulator) arrive with the same notice and the reason. The notice is posted
// on the main queue with the store as sender. A file that cannot be read is moved aside and the
// store starts empty (`openError` tells). Every change is written through at once. Thread-safe.
class KeyValueStore {
public:
    static constexpr const char* kDidChangeExternallyNotification = "KeyValueStoreDidChangeExternallyNotification";
    // User info of the notice: the reason (an integer) and the changed keys (an array of texts).
    static constexpr const char* kChangeReasonKey = "KeyValueStoreChangeReasonKey";
    static constexpr const char* kChangedKeysKey = "KeyValueStoreChangedKeysKey";
    enum ChangeReason : std::int64_t {
        kServerChange = 0,
        kInitialSyncChange = 1,
        kQuotaViolationChange = 2,
        kAccountChange = 3,
    };

    static constexpr std::size_t kMaximumTotalBytes = 1024 * 1024;
    static constexpr std::size_t kMaximumKeys = 1024;
    static constexpr std::size_t kMaximumKeyBytes = 64;

    static constexpr const char* kErrorDomain = "KeyValueStoreErrorDomain";
    enum ErrorCode : std::int64_t { kUnreadableFileError = 1 };

    // The store of the running deliverable in the current sandbox.
    static KeyValueStore& defaultStore();
    // <sandbox>/Library/CloudKeyValue/<bundle identifier>.plist
    static std::filesystem::path fileForDeliverable(const std::string& bundleIdentifier);

    explicit KeyValueStore(std::filesystem::path file);
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    const std::filesystem::path& file() const { return file_; }
    // Why the store started empty, if it did.
    Error openError() const;

    Value objectForKey(std::string_view key) const;  // null when absent
    std::optional<Array> arrayForKey(std::string_view key) const;
    Dictionary dictionaryRepresentation() const;

    // A null value removes the key. A value no property list carries, or a key over 64 bytes,
    // is refused with a log line.
    void setObject(const Value& value, std::string_view key);
    void removeObjectForKey(std::string_view key);

    // Writes what an earlier write could not; true when the file holds the current values.
    bool synchronize();

private:
    friend class KeyValueStoreSimulator;

    // The bytes `values` take against the quota, or none when they break a limit.
    static std::optional<std::size_t> measure(const Dictionary& values);
    // Whether setting `key` to `value` keeps the limits; its new use of the quota.
    std::optional<std::size_t> measureChangeLocked(const std::string& key, const Value& value) const;
    void load();
    bool writeLocked();
    void announce(ChangeReason reason, Array keys);

    const std::filesystem::path file_;
    mutable std::mutex mutex_;
    Dictionary values_;
    std::size_t usedBytes_ = 0;
    Error openError_;
    bool dirty_ = false;
};

}  // namespace pf
