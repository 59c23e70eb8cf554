#include "platform/foundation/UserDefaults.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/DamagedFile.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

namespace pf {

namespace {

constexpr std::string_view kGroupPrefix = "group.";

std::optional<double> numberOf(const Value& v) {
    if (auto b = v.boolValue()) return *b ? 1.0 : 0.0;
    return v.numberValue();
}

}  // namespace

// Everything but `file` under `mutex`.
struct UserDefaults::State {
    explicit State(std::filesystem::path path) : file(std::move(path)) {}

    const std::filesystem::path file;
    std::mutex mutex;
    Dictionary values;
    bool dirty = false;
    // The main loop's save to come, while one is due.
    std::shared_ptr<Timer> saveBehind;

    void load();
    // A change was made: the main loop saves it kSaveDelay later, with the changes made until then.
    void changed(const std::shared_ptr<State>& self);
    // Saves now whatever is not saved; true when the file holds the current values.
    bool saveNow();
    bool write();
};

struct UserDefaults::Registry {
    Registry() {
        // What the last saves at exit use is made first, so it is destroyed after they ran.
        FileManager::defaultManager();
        CrashReporter::shared();
        Environment::current();
        NotificationCenter& center = NotificationCenter::defaultCenter();
        for (const char* name : {ApplicationDidEnterBackgroundNotification, ApplicationWillTerminateNotification})
            notices.push_back(center.addObserver(name, nullptr, [](const Notification&) { synchronizeAll(); }));
        std::atexit([] { synchronizeAll(); });
    }

    std::mutex sharedMutex;
    std::map<std::filesystem::path, std::unique_ptr<UserDefaults>> shared;
    std::mutex allMutex;
    std::vector<std::weak_ptr<State>> all;
    std::vector<NotificationToken> notices;

    void remember(const std::shared_ptr<State>& state) {
        std::lock_guard lock(allMutex);
        std::erase_if(all, [](const std::weak_ptr<State>& known) { return known.expired(); });
        all.push_back(state);
    }
    std::vector<std::shared_ptr<State>> alive() {
        std::lock_guard lock(allMutex);
        std::vector<std::shared_ptr<State>> states;
        for (const auto& known : all)
            if (auto state = known.lock()) states.push_back(std::move(state));
        return states;
    }
};

UserDefaults::Registry& UserDefaults::registry() {
    // Never destroyed: the saves at exit run after the static objects made later are gone, and
    // threads the exit leaves running may still change a suite.
    union Storage {
        Storage() : registry() {}
        ~Storage() {}
        Registry registry;
    };
    static Storage storage;
    return storage.registry;
}

std::filesystem::path UserDefaults::fileForSuite(const std::string& suiteName) {
    const std::filesystem::path sandbox = Environment::current().sandboxRoot();
    const std::string fileName = suiteName + ".plist";
    if (suiteName.starts_with(kGroupPrefix))
        return sandbox / "AppGroup" / suiteName / "Library" / "Preferences" / fileName;
    return sandbox / "Library" / "Preferences" / fileName;
}

UserDefaults& UserDefaults::suite(const std::string& suiteName) {
    const std::filesystem::path file = fileForSuite(suiteName);
    Registry& suites = registry();
    std::lock_guard lock(suites.sharedMutex);
    auto& slot = suites.shared[file];
    if (!slot) slot = std::make_unique<UserDefaults>(file);
    return *slot;
}

UserDefaults& UserDefaults::standardUserDefaults() { return suite(Environment::current().mainBundleIdentifier()); }

void UserDefaults::synchronizeAll() {
    for (const auto& state : registry().alive()) {
        std::lock_guard lock(state->mutex);
        state->saveNow();
    }
}

UserDefaults::UserDefaults(std::filesystem::path file) : state_(std::make_shared<State>(std::move(file))) {
    state_->load();
    registry().remember(state_);
}

UserDefaults::~UserDefaults() {
    std::lock_guard lock(state_->mutex);
    state_->saveNow();
}

const std::filesystem::path& UserDefaults::file() const { return state_->file; }

void UserDefaults::State::load() {
    FileManager& files = FileManager::defaultManager();
    // A write a kill left unfinished in the folder would stay for good: nothing else looks there.
    files.removeStaleTemporaryFiles(file.parent_path());
    if (!files.fileExists(file)) return;
    Error error;
    auto stored = PropertyList::readFile(file, &error);
    if (stored && stored->dictionary()) {
        values = std::move(*stored->dictionary());
        return;
    }
    // Kept aside, so the first change does not write the empty suite over what the user had.
    DamagedFile::keepAside(file, "The user defaults file " + file.string(),
                           error ? error.localizedDescription() : std::string("not a dictionary"));
}

Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(state_->mutex);
    const Value* v = find(state_->values, key);
    return v ? *v : Value();
}

bool UserDefaults::hasObjectForKey(std::string_view key) const {
    std::lock_guard lock(state_->mutex);
    return find(state_->values, key) != nullptr;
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
    std::lock_guard lock(state_->mutex);
    auto it = state_->values.find(key);
    if (it == state_->values.end()) return;
    state_->values.erase(it);
    state_->changed(state_);
}

void UserDefaults::store(std::string key, Value value) {
    std::lock_guard lock(state_->mutex);
    const Value* current = find(state_->values, key);
    if (current && *current == value) return;
    state_->values.insert_or_assign(std::move(key), std::move(value));
    state_->changed(state_);
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(state_->mutex);
    return state_->saveNow();
}

void UserDefaults::State::changed(const std::shared_ptr<State>& self) {
    dirty = true;
    // A clock set back since the save was planned (a test's, or the demo's held clock giving way
    // to the real one) would keep it waiting longer than the delay: it is planned again from now.
    if (saveBehind && saveBehind->fireDate().timeIntervalSinceNow() <= kSaveDelay + RunLoop::kFireTolerance) return;
    saveBehind = Timer::timerWithTimeInterval(kSaveDelay, false, [weak = std::weak_ptr<State>(self)] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state) return;
        std::lock_guard lock(state->mutex);
        state->saveNow();
    });
    // In the common modes: a drag goes on for as long as the finger stays down.
    RunLoop::main().addTimer(saveBehind, RunLoop::kCommonModes);
}

bool UserDefaults::State::saveNow() {
    // A save made now takes the place of the one the loop would have made.
    saveBehind.reset();
    return !dirty || write();
}

bool UserDefaults::State::write() {
    FileManager& files = FileManager::defaultManager();
    Error error = files.createDirectory(file.parent_path());
    if (!error) {
        // The values are lent to the writer rather than copied for each write (a station's
        // history alone is thousands of values); they come back however the write ends.
        Value whole(std::move(values));
        struct GiveBack {
            Value& whole;
            Dictionary& values;
            ~GiveBack() { values = std::move(*whole.dictionary()); }
        } giveBack{whole, values};
        PropertyList::writeFile(file, whole, PropertyList::Format::Binary, &error);
    }
    if (error) {
        Log::write("User defaults " + file.string() + " not written: " + error.localizedDescription());
        return false;
    }
    dirty = false;
    return true;
}

}  // namespace pf
