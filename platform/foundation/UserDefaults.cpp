#include "platform/foundation/UserDefaults.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "platform/foundation/DamagedFile.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace pf {

namespace {

constexpr std::string_view kGroupPrefix = "group.";

std::optional<double> numberOf(const Value& v) {
    if (auto b = v.boolValue()) return *b ? 1.0 : 0.0;
    return v.numberValue();
}

}  // namespace

std::filesystem::path UserDefaults::fileForSuite(const std::string& suiteName) {
    const std::filesystem::path sandbox = Environment::current().sandboxRoot();
    const std::string fileName = suiteName + ".plist";
    if (suiteName.starts_with(kGroupPrefix))
        return sandbox / "AppGroup" / suiteName / "Library" / "Preferences" / fileName;
    return sandbox / "Library" / "Preferences" / fileName;
}

UserDefaults& UserDefaults::suite(const std::string& suiteName) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::unique_ptr<UserDefaults>> instances;
    const std::filesystem::path file = fileForSuite(suiteName);
    std::lock_guard lock(mutex);
    auto& slot = instances[file];
    if (!slot) slot = std::make_unique<UserDefaults>(file);
    return *slot;
}

UserDefaults& UserDefaults::standardUserDefaults() { return suite(Environment::current().mainBundleIdentifier()); }

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) { load(); }

void UserDefaults::load() {
    FileManager& files = FileManager::defaultManager();
    // A write a kill left unfinished in the folder would stay for good: nothing else looks there.
    files.removeStaleTemporaryFiles(file_.parent_path());
    if (!files.fileExists(file_)) return;
    Error error;
    auto stored = PropertyList::readFile(file_, &error);
    if (stored && stored->dictionary()) {
        values_ = std::move(*stored->dictionary());
        return;
    }
    // Kept aside, so the first change does not write the empty suite over what the user had.
    DamagedFile::keepAside(file_, "The user defaults file " + file_.string(),
                           error ? error.localizedDescription() : std::string("not a dictionary"));
}

Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* v = find(values_, key);
    return v ? *v : Value();
}

bool UserDefaults::hasObjectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return find(values_, key) != nullptr;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    auto n = numberOf(objectForKey(key));
    return n && *n != 0.0;
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    const Value v = objectForKey(key);
    if (auto i = v.integerValue()) return *i;
    auto n = numberOf(v);
    if (!n || !std::isfinite(*n)) return 0;
    constexpr double kLimit = 9.2e18;
    return static_cast<std::int64_t>(std::fmax(-kLimit, std::fmin(kLimit, *n)));
}

double UserDefaults::doubleForKey(std::string_view key) const {
    return numberOf(objectForKey(key)).value_or(0.0);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    return objectForKey(key).stringValue();
}

std::optional<Array> UserDefaults::arrayForKey(std::string_view key) const {
    const Value v = objectForKey(key);
    return v.array() ? std::optional<Array>(*v.array()) : std::nullopt;
}

std::optional<Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const {
    const Value v = objectForKey(key);
    return v.dictionary() ? std::optional<Dictionary>(*v.dictionary()) : std::nullopt;
}

void UserDefaults::setObject(const Value& value, std::string_view key) {
    if (value.isNull()) return removeObjectForKey(key);
    if (!PropertyList::isPropertyList(value)) {
        Log::write("User defaults refuse a value for \"" + std::string(key) + "\" that is no property list");
        return;
    }
    store(std::string(key), value);
}

void UserDefaults::setBool(bool value, std::string_view key) { store(std::string(key), Value(value)); }

void UserDefaults::setInteger(std::int64_t value, std::string_view key) {
    store(std::string(key), Value(static_cast<long long>(value)));
}

void UserDefaults::setDouble(double value, std::string_view key) { store(std::string(key), Value(value)); }

void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
    writeLocked();
}

void UserDefaults::store(std::string key, Value value) {
    std::lock_guard lock(mutex_);
    const Value* current = find(values_, key);
    if (current && *current == value) return;
    values_.insert_or_assign(std::move(key), std::move(value));
    dirty_ = true;
    writeLocked();
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    return !dirty_ || writeLocked();
}

bool UserDefaults::writeLocked() {
    FileManager& files = FileManager::defaultManager();
    Error error = files.createDirectory(file_.parent_path());
    if (!error) {
        // The values are lent to the writer rather than copied for each write (a station's
        // history alone is thousands of values); they come back however the write ends.
        Value whole(std::move(values_));
        struct GiveBack {
            Value& whole;
            Dictionary& values;
            ~GiveBack() { values = std::move(*whole.dictionary()); }
        } giveBack{whole, values_};
        PropertyList::writeFile(file_, whole, PropertyList::Format::Binary, &error);
    }
    if (error) {
        Log::write("User defaults " + file_.string() + " not written: " + error.localizedDescription());
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace pf
