#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace pf {

// A persistent dictionary of settings, kept as a property list in the sandbox:
//   standard suite      <sandbox>/Library/Preferences/<main bundle identifier>.plist
//   "group.*" suites    <sandbox>/AppGroup/<suite>/Library/Preferences/<suite>.plist
//   other suites        <sandbox>/Library/Preferences/<suite>.plist
// A change is read back at once, on every thread, and saved behind: the main loop saves it
// kSaveDelay later, with every change made until then. `synchronize`, entering the background,
// termination, the end of an instance and the process's exit save at once. Each save is atomic and
// durable, so a process killed at any moment leaves the last saved values readable; what it had
// not saved yet is lost. A file that cannot be read is kept aside
// ("<suite>.corrupt-<time>.plist") and the suite starts empty, with a notice. Loading a suite
// also removes the temporary files that interrupted writes left in its folder, once they are an
// hour old. Thread-safe.
class UserDefaults {
public:
    // Seconds from the first change not saved yet to the save that takes it on the main loop (by
    // the environment's clock): a drag, or a screen's settings written one by one, is one save.
    static constexpr double kSaveDelay = 0.5;

    // One instance per file: a test's fresh sandbox therefore gets fresh defaults.
    static UserDefaults& standardUserDefaults();
    static UserDefaults& suite(const std::string& suiteName);
    static std::filesystem::path fileForSuite(const std::string& suiteName);
    // Saves, at once, every suite of the process that holds changes not yet saved: entering the
    // background, termination and the exit do, and a test's environment before its sandbox goes.
    static void synchronizeAll();

    // Opens the file directly; the shared instances above are the usual way in.
    explicit UserDefaults(std::filesystem::path file);
    // Saves what is not saved yet.
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::filesystem::path& file() const;

    // Reads: an absent key, or one holding another kind of value, gives 0, NO or none.
    // Numbers and booleans convert into each other; texts are not read as numbers.
    Value objectForKey(std::string_view key) const;  // null when absent
    bool hasObjectForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    std::optional<std::string> stringForKey(std::string_view key) const;
    std::optional<Array> arrayForKey(std::string_view key) const;
    std::optional<Dictionary> dictionaryForKey(std::string_view key) const;

    // Writes. A null value removes the key; a value a property list cannot hold is refused with a log line.
    void setObject(const Value& value, std::string_view key);
    void setBool(bool value, std::string_view key);
    void setInteger(std::int64_t value, std::string_view key);
    void setDouble(double value, std::string_view key);
    void removeObjectForKey(std::string_view key);

    // Saves the changes not saved yet, at once and durably; true when the file holds the current
    // values.
    bool synchronize();

private:
    // The values and their saving, shared with the save the main loop will make.
    struct State;
    // Every suite of the process, for the saves that take them all.
    struct Registry;
    static Registry& registry();

    void store(std::string key, Value value);

    std::shared_ptr<State> state_;
};

}  // namespace pf
