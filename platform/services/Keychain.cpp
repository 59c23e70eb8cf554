#include "platform/services/Keychain.h"

#include <algorithm>
#include <array>

#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/services/CorruptFile.h"
#include "platform/services/FileShared.h"

namespace pf {

namespace fs = std::filesystem;

namespace {

constexpr auto kFilePermissions = fs::perms::owner_read | fs::perms::owner_write;
constexpr std::int64_t kFormatVersion = 1;

constexpr std::array<std::pair<Keychain::Accessibility, const char*>, 7> kAccessibilityNames{{
    {Keychain::Accessibility::WhenUnlocked, "WhenUnlocked"},
    {Keychain::Accessibility::AfterFirstUnlock, "AfterFirstUnlock"},
    {Keychain::Accessibility::Always, "Always"},
    {Keychain::Accessibility::WhenPasscodeSetThisDeviceOnly, "WhenPasscodeSetThisDeviceOnly"},
    {Keychain::Accessibility::WhenUnlockedThisDeviceOnly, "WhenUnlockedThisDeviceOnly"},
    {Keychain::Accessibility::AfterFirstUnlockThisDeviceOnly, "AfterFirstUnlockThisDeviceOnly"},
    {Keychain::Accessibility::AlwaysThisDeviceOnly, "AlwaysThisDeviceOnly"},
}};

const char* nameOf(Keychain::Accessibility accessibility) {
    for (const auto& [value, name] : kAccessibilityNames) {
        if (value == accessibility) return name;
    }
    return kAccessibilityNames.front().second;
}

std::optional<Keychain::Accessibility> accessibilityNamed(const std::string& name) {
    for (const auto& [value, text] : kAccessibilityNames) {
        if (name == text) return value;
    }
    return std::nullopt;
}

Error keychainError(Keychain::ErrorCode code, std::string description) {
    return Error::withDescription(Keychain::kErrorDomain, code, std::move(description));
}

Value encode(const std::vector<Keychain::Item>& items) {
    Array list;
    for (const Keychain::Item& item : items) {
        list.push_back(Dictionary{{"service", item.service},
                                  {"account", item.account},
                                  {"value", item.value},
                                  {"accessibility", nameOf(item.accessibility)}});
    }
    return Dictionary{{"version", kFormatVersion}, {"items", std::move(list)}};
}

std::optional<Keychain::Item> decodeItem(const Value& entry) {
    const auto service = entry["service"].stringValue();
    const auto account = entry["account"].stringValue();
    const Data* value = entry["value"].data();
    const auto accessibility = accessibilityNamed(entry["accessibility"].stringValue().value_or(""));
    if (!service || !account || !value || !accessibility) return std::nullopt;
    return Keychain::Item{*service, *account, *value, *accessibility};
}

std::optional<std::vector<Keychain::Item>> decode(const Value& stored) {
    const Array* list = stored["items"].array();
    if (stored["version"].integerValue() != kFormatVersion || !list) return std::nullopt;
    std::vector<Keychain::Item> items;
    for (const Value& entry : *list) {
        auto item = decodeItem(entry);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    }
    return items;
}

}  // namespace

fs::path Keychain::fileForDeliverable(const std::string& bundleIdentifier) {
    return Environment::current().sandboxRoot() / "Library" / "Keychains" / (bundleIdentifier + ".keychain");
}

Keychain& Keychain::defaultKeychain() {
    return fileShared<Keychain>(fileForDeliverable(Environment::current().mainBundleIdentifier()));
}

Keychain::Keychain(fs::path file) : file_(std::move(file)) {}

Error Keychain::add(Item item) {
    if (item.service.empty() || item.account.empty()) return keychainError(kParameterError, "an item needs a service and an account");
    std::lock_guard lock(mutex_);
    if (Error error = loadLocked()) return error;
    if (findLocked(item.service, item.account) != items_.end())
        return keychainError(kDuplicateItemError, "the keychain holds that item already");
    std::vector<Item> changed = items_;
    changed.push_back(std::move(item));
    return storeLocked(changed);
}

Error Keychain::update(const std::string& service, const std::string& account, Data value,
                       std::optional<Accessibility> accessibility) {
    std::lock_guard lock(mutex_);
    if (Error error = loadLocked()) return error;
    const auto found = findLocked(service, account);
    if (found == items_.end()) return keychainError(kItemNotFoundError, "the keychain holds no such item");
    std::vector<Item> changed = items_;
    Item& item = changed[static_cast<std::size_t>(found - items_.begin())];
    item.value = std::move(value);
    if (accessibility) item.accessibility = *accessibility;
    return storeLocked(changed);
}

std::optional<Keychain::Item> Keychain::read(const std::string& service, const std::string& account, Error* error) {
    std::lock_guard lock(mutex_);
    Error failure = loadLocked();
    std::optional<Item> item;
    if (!failure) {
        const auto found = findLocked(service, account);
        if (found != items_.end()) item = *found;
        else failure = keychainError(kItemNotFoundError, "the keychain holds no such item");
    }
    if (error) *error = failure;
    return item;
}

Error Keychain::remove(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    if (Error error = loadLocked()) return error;
    const auto found = findLocked(service, account);
    if (found == items_.end()) return keychainError(kItemNotFoundError, "the keychain holds no such item");
    std::vector<Item> changed = items_;
    changed.erase(changed.begin() + (found - items_.begin()));
    return storeLocked(changed);
}

Error Keychain::loadLocked() {
    if (loaded_) return {};
    loaded_ = true;
    FileManager& files = FileManager::defaultManager();
    if (!files.fileExists(file_)) return {};
    Error readError;
    const auto stored = PropertyList::readFile(file_, &readError);
    auto items = stored ? decode(*stored) : std::nullopt;
    if (items) {
        items_ = std::move(*items);
        return {};
    }
    CorruptFile::moveAside(file_, "Keychain file");
    return keychainError(kDecodeError, "the keychain file was unreadable and has been moved aside");
}

Error Keychain::storeLocked(const std::vector<Item>& items) {
    FileManager& files = FileManager::defaultManager();
    const fs::path folder = file_.parent_path();
    Error error = files.createDirectory(folder);
    if (!error) {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, ignored);
        const auto bytes = PropertyList::write(encode(items), PropertyList::Format::Binary, &error);
        if (bytes) error = files.writeAtomically(file_, *bytes, kFilePermissions);
    }
    if (error) {
        Log::write("Keychain file " + file_.string() + " could not be written: " + error.localizedDescription());
        return keychainError(kIOError, "the keychain file could not be written");
    }
    items_ = items;
    return {};
}

std::vector<Keychain::Item>::iterator Keychain::findLocked(const std::string& service, const std::string& account) {
    return std::find_if(items_.begin(), items_.end(),
                        [&](const Item& item) { return item.service == service && item.account == account; });
}

}  // namespace pf
