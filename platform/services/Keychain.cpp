/*
 * Keeps secret items in memory and mirrors them to one sealed property list file. The operations
 * take the mutex, load the file if that is still to be done, settle whether the wanted item was
 * found damaged, and then look it up. A change is made on a copy of the items, which is written to
 * disk before it replaces them, so a failed write leaves memory as it was. Methods whose names end
 * in Locked rely on the caller holding mutex_, which is not recursive, so they must not call the
 * public operations.
 */
#include "platform/services/Keychain.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <span>

#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/DamagedFile.h"
#include "platform/services/FileShared.h"
#include "platform/services/KeychainKey.h"

namespace pf {

namespace fs = std::filesystem;

namespace {

constexpr auto kFilePermissions = fs::perms::owner_read | fs::perms::owner_write;
// 1: values in the clear, as files were written before sealing; 2: each item sealed.
constexpr std::int64_t kPlainFormatVersion = 1;
constexpr std::int64_t kSealedFormatVersion = 2;

// Used in both directions, by nameOf when writing and by accessibilityNamed when reading. The
// names are stored in the files, so changing one here makes items saved under the old name
// undecodable.
constexpr std::array<std::pair<Keychain::Accessibility, const char*>, 7> kAccessibilityNames{{
    {Keychain::Accessibility::WhenUnlocked, "WhenUnlocked"},
    {Keychain::Accessibility::AfterFirstUnlock, "AfterFirstUnlock"},
    {Keychain::Accessibility::Always, "Always"},
    {Keychain::Accessibility::WhenPasscodeSetThisDeviceOnly, "WhenPasscodeSetThisDeviceOnly"},
    {Keychain::Accessibility::WhenUnlockedThisDeviceOnly, "WhenUnlockedThisDeviceOnly"},
    {Keychain::Accessibility::AfterFirstUnlockThisDeviceOnly, "AfterFirstUnlockThisDeviceOnly"},
    {Keychain::Accessibility::AlwaysThisDeviceOnly, "AlwaysThisDeviceOnly"},
}};

// A value that is not in the table is written under the first entry's name, WhenUnlocked.
const char* nameOf(Keychain::Accessibility accessibility) {
    for (const auto& [value, name] : kAccessibilityNames) {
        if (value == accessibility) return name;
    }
    return kAccessibilityNames.front().second;
}

// Unlike nameOf there is no fallback: an unknown name gives nullopt, and decodeItem then refuses
// the item.
std::optional<Keychain::Accessibility> accessibilityNamed(const std::string& name) {
    for (const auto& [value, text] : kAccessibilityNames) {
        if (name == text) return value;
    }
    return std::nullopt;
}

Error keychainError(Keychain::ErrorCode code, std::string description) {
    return Error::withDescription(Keychain::kErrorDomain, code, std::move(description));
}

// sodium_memzero is not optimised away, as a plain memset just before the buffer is freed may be.
void wipe(Data& bytes) { ::sodium_memzero(bytes.data(), bytes.size()); }

void wipe(std::vector<Keychain::Item>& items) {
    for (Keychain::Item& item : items) wipe(item.value);
}

Value encodeItem(const Keychain::Item& item) {
    return Dictionary{{"service", item.service},
                      {"account", item.account},
                      {"value", item.value},
                      {"accessibility", nameOf(item.accessibility)}};
}

// Refuses the item as a whole when one of the four fields is missing or has the wrong type; no
// default is filled in.
std::optional<Keychain::Item> decodeItem(const Value& entry) {
    const auto service = entry["service"].stringValue();
    const auto account = entry["account"].stringValue();
    const Data* value = entry["value"].data();
    const auto accessibility = accessibilityNamed(entry["accessibility"].stringValue().value_or(""));
    if (!service || !account || !value || !accessibility) return std::nullopt;
    return Keychain::Item{*service, *account, *value, *accessibility};
}

// One entry that does not decode fails the whole list, and readLocked then has the file kept
// aside. The sealed format is more lenient: there a box that does not open costs only its own
// item.
std::optional<std::vector<Keychain::Item>> decodePlain(const Value& stored) {
    const Array* list = stored["items"].array();
    if (!list) return std::nullopt;
    std::vector<Keychain::Item> items;
    for (const Value& entry : *list) {
        auto item = decodeItem(entry);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    }
    return items;
}

// The whole item goes into the box, service and account included, so a box moved to another
// item's entry does not open there.
std::optional<Value> sealItem(const KeychainKey& key, const Keychain::Item& item) {
    auto plaintext = PropertyList::write(encodeItem(item), PropertyList::Format::Binary);
    if (!plaintext) return std::nullopt;
    Data sealed = key.seal(*plaintext);
    // The encoded plaintext holds the secret value too, so it is wiped as soon as the box is made.
    wipe(*plaintext);
    return Dictionary{{"service", item.service}, {"account", item.account}, {"sealed", std::move(sealed)}};
}

// An entry as the file holds it: readable service and account, the box.
struct SealedEntry {
    std::string service;
    std::string account;
    Data sealed;
};

// Checks only the shape of the entries and opens no box. An entry without a readable service and
// account could not be reported by name later, so it fails the whole file.
std::optional<std::vector<SealedEntry>> decodeSealed(const Value& stored) {
    const Array* list = stored["items"].array();
    if (!list) return std::nullopt;
    std::vector<SealedEntry> entries;
    for (const Value& entry : *list) {
        const auto service = entry["service"].stringValue();
        const auto account = entry["account"].stringValue();
        const Data* sealed = entry["sealed"].data();
        if (!service || !account || !sealed) return std::nullopt;
        entries.push_back({*service, *account, *sealed});
    }
    return entries;
}

std::optional<Keychain::Item> openItem(const KeychainKey& key, const SealedEntry& entry) {
    auto plaintext = key.open(entry.sealed);
    if (!plaintext) return std::nullopt;
    const auto stored = PropertyList::read(std::span<const std::uint8_t>(*plaintext));
    wipe(*plaintext);
    auto item = stored ? decodeItem(*stored) : std::nullopt;
    // The box itself opened here, but it belongs to another item than the readable names beside it
    // say. Its value is wiped, since the caller gets nothing back.
    if (item && (item->service != entry.service || item->account != entry.account)) {
        wipe(item->value);
        return std::nullopt;
    }
    return item;
}

// nullopt when there are items to seal and no key to seal them with (logged where it failed).
std::optional<Data> sealedFile(const std::vector<Keychain::Item>& items, const fs::path& keyFile) {
    // An empty list needs no key, so none is made for it, and removing the last item can be
    // written even when the key cannot be had.
    const auto key = items.empty() ? std::nullopt : KeychainKey::obtain(keyFile).key;
    if (!items.empty() && !key) return std::nullopt;
    Array list;
    for (const Keychain::Item& item : items) {
        auto entry = sealItem(*key, item);
        if (!entry) return std::nullopt;
        list.push_back(std::move(*entry));
    }
    return PropertyList::write(Dictionary{{"version", kSealedFormatVersion}, {"items", std::move(list)}},
                               PropertyList::Format::Binary);
}

}  // namespace

fs::path Keychain::fileForDeliverable(const std::string& bundleIdentifier) {
    return Environment::current().sandboxRoot() / "Library" / "Keychains" / (bundleIdentifier + ".keychain");
}

// The sandbox and bundle identifier are looked up at each call, so the path follows the
// environment that is current at that moment.
Keychain& Keychain::defaultKeychain() {
    return fileShared<Keychain>(fileForDeliverable(Environment::current().mainBundleIdentifier()));
}

// Members are initialised in the order the class declares them, so file_ must stay declared before
// keyFile_, which is computed from it. For /s/Library/Keychains/a.keychain the key file is
// /s/Library/KeychainKey/keychain.key.
Keychain::Keychain(fs::path file) : file_(std::move(file)), keyFile_(KeychainKey::fileFor(file_)) {}

Keychain::~Keychain() { wipe(items_); }

Error Keychain::add(Item item) {
    if (item.service.empty() || item.account.empty()) return keychainError(kParameterError, "an item needs a service and an account");
    std::lock_guard lock(mutex_);
    if (Error error = loadLocked()) return error;
    // A new item takes the place of one that could not be opened: there is nothing left to report.
    damagedLocked(item.service, item.account);
    if (findLocked(item.service, item.account) != items_.end())
        return keychainError(kDuplicateItemError, "the keychain holds that item already");
    std::vector<Item> changed = items_;
    changed.push_back(std::move(item));
    return commitLocked(std::move(changed));
}

Error Keychain::update(const std::string& service, const std::string& account, Data value,
                       std::optional<Accessibility> accessibility) {
    std::lock_guard lock(mutex_);
    if (Error error = loadLocked()) return error;
    // Asked before the lookup: an item that did not open is not in items_, so findLocked alone
    // would report it as not found and the damage would go unmentioned.
    if (Error error = damagedLocked(service, account)) return error;
    const auto found = findLocked(service, account);
    if (found == items_.end()) return keychainError(kItemNotFoundError, "the keychain holds no such item");
    std::vector<Item> changed = items_;
    // found points into items_, so its offset is used to reach the same item in the copy: for the
    // third item the offset is 2.
    Item& item = changed[static_cast<std::size_t>(found - items_.begin())];
    // Clears the old value in the copy before its buffer is given up; the one in items_ is wiped
    // by commitLocked once the write has succeeded.
    wipe(item.value);
    item.value = std::move(value);
    if (accessibility) item.accessibility = *accessibility;
    return commitLocked(std::move(changed));
}

std::optional<Keychain::Item> Keychain::read(const std::string& service, const std::string& account, Error* error) {
    std::lock_guard lock(mutex_);
    Error failure = loadLocked();
    if (!failure) failure = damagedLocked(service, account);
    std::optional<Item> item;
    if (!failure) {
        const auto found = findLocked(service, account);
        if (found != items_.end()) item = *found;
        else failure = keychainError(kItemNotFoundError, "the keychain holds no such item");
    }
    // Set on success as well, so an error left in the caller's variable by an earlier call is
    // cleared.
    if (error) *error = failure;
    return item;
}

Error Keychain::remove(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    if (Error error = loadLocked()) return error;
    if (Error error = damagedLocked(service, account)) return error;
    const auto found = findLocked(service, account);
    if (found == items_.end()) return keychainError(kItemNotFoundError, "the keychain holds no such item");
    std::vector<Item> changed = items_;
    changed.erase(changed.begin() + (found - items_.begin()));
    return commitLocked(std::move(changed));
}

// Both success and kDecodeError count as loaded. After a kDecodeError for the file, the next
// operation therefore does not read again but works on an empty items_.
Error Keychain::loadLocked() {
    if (loaded_) return {};
    Error error = readLocked();
    // A file or key that cannot be read now is read again by the next operation.
    loaded_ = error.code() != kIOError;
    return error;
}

Error Keychain::readLocked() {
    FileManager& files = FileManager::defaultManager();
    // A write a kill left unfinished would keep its items, sealed or from before sealing, for good.
    files.removeStaleTemporaryFiles(file_.parent_path());
    // No file is simply an empty keychain, not an error; the first successful commit creates it.
    if (!files.fileExists(file_)) return {};
    Error error;
    const auto stored = PropertyList::readFile(file_, &error);
    // A file that is there and does not read now (an I/O error, no descriptor left) is no damaged
    // file: moving it aside would sign the user out over a passing failure.
    if (!stored && error.domain() == FileManager::kErrorDomain) {
        Log::write("Keychain file " + file_.string() + " could not be read: " + error.localizedDescription());
        return keychainError(kIOError, "the keychain file could not be read");
    }
    // Content that did not parse, a missing version and an unknown one such as 3 all fall through
    // both checks below to keepAsideLocked.
    const auto version = stored ? (*stored)["version"].integerValue() : std::nullopt;
    if (version == kSealedFormatVersion) return loadSealedLocked(*stored);
    if (version == kPlainFormatVersion && loadPlainLocked(*stored)) return {};
    return keepAsideLocked();
}

Error Keychain::keepAsideLocked() {
    DamagedFile::keepAside(file_, "The keychain file");
    return keychainError(kDecodeError, "the keychain file was unreadable and has been moved aside");
}

// False means only that the content did not decode, and sends readLocked on to keepAsideLocked. A
// failed rewrite still answers true.
bool Keychain::loadPlainLocked(const Value& stored) {
    auto items = decodePlain(stored);
    if (!items) return false;
    items_ = std::move(*items);
    // Sealed at once, so nobody is signed out and the clear copy goes. Should the write fail, the
    // items still serve from memory and the next load tries again.
    if (const Error failed = writeLocked(items_); !failed)
        Log::write("Keychain file " + file_.string() + " written before sealing is sealed now");
    return true;
}

// Sorts the entries into items_ and damaged_. If some are damaged, the file is rewritten only when
// keepAside answers true, because writing over it otherwise would destroy the boxes that did not
// open.
Error Keychain::loadSealedLocked(const Value& stored) {
    const auto entries = decodeSealed(stored);
    if (!entries) return keepAsideLocked();
    // Without entries no key is asked for, and the default Obtained is not marked unavailable, so
    // an empty file loads normally.
    const auto obtained = entries->empty() ? KeychainKey::Obtained{} : KeychainKey::obtain(keyFile_);
    // Items that may open next time are not given up now.
    if (obtained.unavailable) return keychainError(kIOError, "the keychain key could not be read");
    const std::optional<KeychainKey>& key = obtained.key;
    // Each entry ends up in exactly one list: of three entries with one bad box, two go to items_
    // and one name pair to damaged_. Without a key, all of them count as damaged.
    for (const SealedEntry& entry : *entries) {
        auto item = key ? openItem(*key, entry) : std::nullopt;
        if (item) items_.push_back(std::move(*item));
        else damaged_.emplace_back(entry.service, entry.account);
    }
    if (damaged_.empty()) return {};
    Log::write("Keychain file " + file_.string() + ": " + std::to_string(damaged_.size()) +
               " item(s) could not be opened (changed, or sealed under another install's key)");
    // Kept as it was for whoever holds the right key, and written again with what could be read,
    // so the next launch does not meet the same items again.
    if (DamagedFile::keepAside(file_, "The keychain file", "some of its items do not open")) writeLocked(items_);
    // Success, because the items that opened can be used; damagedLocked reports the others when
    // they are asked for.
    return {};
}

Error Keychain::damagedLocked(const std::string& service, const std::string& account) {
    const auto found = std::find(damaged_.begin(), damaged_.end(), std::pair(service, account));
    if (found == damaged_.end()) return {};
    damaged_.erase(found);
    return keychainError(kDecodeError, "the keychain item could not be opened and has been dropped");
}

// `changed` is a full copy of the secrets, so one of two lists is always surplus: the new one
// after a failed write, the old one after a good one. The surplus list is wiped before it is let
// go.
Error Keychain::commitLocked(std::vector<Item> changed) {
    if (Error error = writeLocked(changed)) {
        wipe(changed);
        return error;
    }
    wipe(items_);
    items_ = std::move(changed);
    return {};
}

// Answers kIOError whatever went wrong; the underlying cause goes to the log line only.
Error Keychain::writeLocked(const std::vector<Item>& items) {
    FileManager& files = FileManager::defaultManager();
    const fs::path folder = file_.parent_path();
    Error error = files.createDirectory(folder);
    if (!error) {
        std::error_code ignored;
        // Repeated at each write, so a folder that already existed with wider permissions is
        // narrowed too. A failure here does not stop the write.
        fs::permissions(folder, fs::perms::owner_all, ignored);
        // Sealing is finished before the file is touched, so a missing key leaves the previous
        // file in place.
        const auto bytes = sealedFile(items, keyFile_);
        error = bytes ? files.writeAtomically(file_, *bytes, kFilePermissions)
                      : keychainError(kIOError, "the keychain's values could not be sealed");
    }
    if (error) {
        Log::write("Keychain file " + file_.string() + " could not be written: " + error.localizedDescription());
        return keychainError(kIOError, "the keychain file could not be written");
    }
    return {};
}

// The iterator points into items_ and is no longer valid once commitLocked has replaced the list.
std::vector<Keychain::Item>::iterator Keychain::findLocked(const std::string& service, const std::string& account) {
    return std::find_if(items_.begin(), items_.end(),
                        [&](const Item& item) { return item.service == service && item.account == account; });
}

}  // namespace pf
