#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {

// Secret items by service and account, kept by the sandbox in one file per deliverable (the
// main bundle identifier names it), readable by its owner only (0600, in a 0700 folder) and
// written atomically. Each item's value and accessibility are sealed under the install's key
// (KeychainKey, a file outside the keychains' folder); service and account stay readable, as the
// platform's keychain keeps its attributes, so one damaged item costs that item only. Values
// never reach a log line.
//
// A file that does not read as a keychain is moved aside and the operation that found it
// answers kDecodeError; the keychain goes on empty. A file or key that is there but cannot be
// read now (an I/O error) is left as it is: the operation answers kIOError and the next one
// reads again. An item that cannot be opened (changed, or sealed
// under another install's key) is handled alike: the file is kept aside as it was and written
// again without the item, and the first operation on that item answers kDecodeError, later ones
// kItemNotFoundError. A file written before values were sealed is read and written again sealed.
// No keyring daemon is involved. Thread-safe.
class Keychain {
public:
    static constexpr const char* kErrorDomain = "NSOSStatusErrorDomain";
    enum ErrorCode : std::int64_t {
        kItemNotFoundError = -25300,
        kDuplicateItemError = -25299,
        kDecodeError = -26275,  // the keychain file or the item was unreadable (the file has been kept aside)
        kIOError = -36,         // the keychain file could not be written, or it or the key could not be read now
        kParameterError = -50,  // an item without service or account
    };
    // When the item may be read; kept with the item, not enforced in the sandbox.
    enum class Accessibility {
        WhenUnlocked,
        AfterFirstUnlock,
        Always,
        WhenPasscodeSetThisDeviceOnly,
        WhenUnlockedThisDeviceOnly,
        AfterFirstUnlockThisDeviceOnly,
        AlwaysThisDeviceOnly,
    };

    struct Item {
        std::string service;
        std::string account;
        Data value;
        Accessibility accessibility = Accessibility::WhenUnlocked;
    };

    // The keychain of the running deliverable in the current sandbox.
    static Keychain& defaultKeychain();
    // <sandbox>/Library/Keychains/<bundle identifier>.keychain
    static std::filesystem::path fileForDeliverable(const std::string& bundleIdentifier);

    // Opens the file directly; `defaultKeychain` is the usual way in.
    explicit Keychain(std::filesystem::path file);
    ~Keychain();
    Keychain(const Keychain&) = delete;
    Keychain& operator=(const Keychain&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // kDuplicateItemError when the service and account hold an item already.
    Error add(Item item);
    // A new value, and a new accessibility when given; kItemNotFoundError when there is no item.
    Error update(const std::string& service, const std::string& account, Data value,
                 std::optional<Accessibility> accessibility = std::nullopt);
    std::optional<Item> read(const std::string& service, const std::string& account, Error* error = nullptr);
    Error remove(const std::string& service, const std::string& account);

private:
    // Reads the file on first use; kDecodeError once for a file it had to move aside, kIOError
    // (and again at the next use) while the file or the key is there but does not read.
    Error loadLocked();
    Error readLocked();
    Error keepAsideLocked();
    bool loadPlainLocked(const Value& stored);
    Error loadSealedLocked(const Value& stored);
    // kDecodeError once for an item that could not be opened, after loadLocked.
    Error damagedLocked(const std::string& service, const std::string& account);
    // Writes `changed` and takes it as the items; the items stay as they were when it fails.
    Error commitLocked(std::vector<Item> changed);
    Error writeLocked(const std::vector<Item>& items);
    std::vector<Item>::iterator findLocked(const std::string& service, const std::string& account);

    const std::filesystem::path file_;
    const std::filesystem::path keyFile_;
    std::mutex mutex_;
    bool loaded_ = false;
    std::vector<Item> items_;
    // Service and account of the items the file held that could not be opened.
    std::vector<std::pair<std::string, std::string>> damaged_;
};

}  // namespace pf
