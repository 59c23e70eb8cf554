/*
 * Keeps a dictionary in memory and mirrors it to one binary property list, with a running byte
 * count for the quota. The constructor loads and measures the file. After that each change updates
 * the dictionary and the count, sets the dirty flag and writes the whole file, all under one
 * mutex. A failed write leaves the flag set, so the next change or synchronize tries again. A
 * value that would break the limits changes nothing and is reported by a notice.
 */
#include "platform/services/KeyValueStore.h"


#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/DamagedFile.h"
#include "platform/services/FileShared.h"

namespace pf {

namespace fs = std::filesystem;

namespace {

// The platform counts a key's bytes and its value's encoded bytes.
std::size_t sizeOf(const std::string& key, const Value& value) {
    // A value that cannot be encoded counts only its key's bytes.
    const auto bytes = PropertyList::write(value, PropertyList::Format::Binary);
    return key.size() + (bytes ? bytes->size() : 0);
}

}  // namespace

fs::path KeyValueStore::fileForDeliverable(const std::string& bundleIdentifier) {
    return Environment::current().sandboxRoot() / "Library" / "CloudKeyValue" / (bundleIdentifier + ".plist");
}

KeyValueStore& KeyValueStore::defaultStore() {
    // Callers asking for the same file get the same instance, and with it one lock and one byte
    // count.
    return fileShared<KeyValueStore>(fileForDeliverable(Environment::current().mainBundleIdentifier()));
}

KeyValueStore::KeyValueStore(fs::path file) : file_(std::move(file)) { load(); }

void KeyValueStore::load() {
    FileManager& files = FileManager::defaultManager();
    if (!files.fileExists(file_)) return;
    Error error;
    auto stored = PropertyList::readFile(file_, &error);
    // A file that parses but holds no dictionary, or one that breaks the key or size limits, is
    // treated like an unreadable file.
    const auto used = stored && stored->dictionary() ? measure(*stored->dictionary()) : std::nullopt;
    if (used) {
        values_ = std::move(*stored->dictionary());
        usedBytes_ = *used;
        return;
    }
    // Kept aside so that the next write, which goes to the same path, does not replace the old
    // content.
    DamagedFile::keepAside(file_, "The cloud key-value file");
    openError_ = Error::withDescription(kErrorDomain, kUnreadableFileError,
                                        "the key-value file was unreadable and has been moved aside");
}

Error KeyValueStore::openError() const {
    std::lock_guard lock(mutex_);
    return openError_;
}

Value KeyValueStore::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* found = find(values_, key);
    return found ? *found : Value();
}

std::optional<Array> KeyValueStore::arrayForKey(std::string_view key) const {
    const Value value = objectForKey(key);
    return value.array() ? std::optional<Array>(*value.array()) : std::nullopt;
}

Dictionary KeyValueStore::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    return values_;
}

void KeyValueStore::setObject(const Value& value, std::string_view key) {
    if (value.isNull()) return removeObjectForKey(key);
    if (key.empty() || key.size() > kMaximumKeyBytes) {
        Log::write("Cloud key-value store refuses a key of " + std::to_string(key.size()) + " bytes");
        return;
    }
    if (!PropertyList::isPropertyList(value)) {
        Log::write("Cloud key-value store refuses a value for \"" + std::string(key) + "\" that is no property list");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Measured before anything changes, so a refused value leaves the old one under the key in
        // place.
        if (const auto used = measureChangeLocked(std::string(key), value)) {
            values_.insert_or_assign(std::string(key), value);
            usedBytes_ = *used;
            dirty_ = true;
            writeLocked();
            return;
        }
    }
    // The lock is released by now, so neither the log line nor the notice is produced while
    // holding it.
    Log::write("Cloud key-value store over its quota: \"" + std::string(key) + "\" is not stored");
    announce(kQuotaViolationChange, Array{std::string(key)});
}

void KeyValueStore::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) return;
    // Subtracted before the erase, since the size is worked out from the entry itself.
    usedBytes_ -= sizeOf(found->first, found->second);
    values_.erase(found);
    dirty_ = true;
    writeLocked();
}

bool KeyValueStore::synchronize() {
    std::lock_guard lock(mutex_);
    // With nothing pending this answers true without touching the disk.
    return !dirty_ || writeLocked();
}

std::optional<std::size_t> KeyValueStore::measure(const Dictionary& values) {
    if (values.size() > kMaximumKeys) return std::nullopt;
    std::size_t total = 0;
    for (const auto& [key, value] : values) {
        if (key.empty() || key.size() > kMaximumKeyBytes) return std::nullopt;
        total += sizeOf(key, value);
    }
    if (total > kMaximumTotalBytes) return std::nullopt;
    return total;
}

std::optional<std::size_t> KeyValueStore::measureChangeLocked(const std::string& key, const Value& value) const {
    const auto old = values_.find(key);
    // The key limit applies only to new keys: with 1024 stored, an existing key can still be
    // replaced.
    if (old == values_.end() && values_.size() >= kMaximumKeys) return std::nullopt;
    // Takes the old entry out and puts the new one in: with 1000 bytes used, replacing an entry of
    // 300 by one of 120 gives 820. The unsigned subtraction cannot wrap, because the count already
    // includes the old entry.
    const std::size_t used = usedBytes_ - (old == values_.end() ? 0 : sizeOf(key, old->second)) + sizeOf(key, value);
    if (used > kMaximumTotalBytes) return std::nullopt;
    return used;
}

// The caller holds the mutex. The flag is cleared only after both the folder and the file
// succeeded.
bool KeyValueStore::writeLocked() {
    FileManager& files = FileManager::defaultManager();
    Error error = files.createDirectory(file_.parent_path());
    if (!error) PropertyList::writeFile(file_, Value(values_), PropertyList::Format::Binary, &error);
    if (error) {
        Log::write("Cloud key-value file " + file_.string() + " could not be written: " + error.localizedDescription());
        return false;
    }
    dirty_ = false;
    return true;
}

void KeyValueStore::announce(ChangeReason reason, Array keys) {
    Dictionary info{{kChangeReasonKey, static_cast<std::int64_t>(reason)}, {kChangedKeysKey, std::move(keys)}};
    // Posting later from the main queue lets observers call back into the store without meeting a
    // held lock. The block keeps a bare pointer, so the store must still exist when it runs; those
    // from defaultStore are kept for the process.
    DispatchQueue::main().async([this, info = std::move(info)] {
        NotificationCenter::defaultCenter().post(kDidChangeExternallyNotification, this, info);
    });
}

}  // namespace pf
