/*
 * Keeps one process-wide set of surroundings behind one mutex, filled from fixed values and
 * environment variables at the first call of current(). The string and path getters return copies
 * made under the lock, so a reader is not disturbed by a setter on another thread. A changed
 * locale is also announced through the notification center.
 */
#include "platform/foundation/Environment.h"

#include <cstdlib>

#include "platform/foundation/LocaleNotifications.h"
#include "platform/foundation/NotificationCenter.h"

namespace pf {

namespace {

// A variable set to an empty text counts as unset and gives the fallback.
std::string fromEnv(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : fallback;
}

std::filesystem::path defaultSandbox() {
    std::string home = fromEnv("VELTRANO_SANDBOX", "");
    if (!home.empty()) return home;
    return std::filesystem::temp_directory_path() / "veltrano-sandbox";
}

}  // namespace

Environment& Environment::current() {
    // Built once, so environment variables changed after the first call have no effect here; the
    // setters do.
    static Environment instance;
    return instance;
}

Environment::Environment()
    : clock_(std::make_shared<SystemClock>()),
      localeIdentifier_("en_US"),
      preferredLocalization_("en"),
      defaultTimeZoneName_(fromEnv("VELTRANO_TZ", "Europe/Berlin")),
      mainBundleIdentifier_("de.orvenna.veltrano"),
      sandboxRoot_(defaultSandbox()),
      resourceRoot_(fromEnv("VELTRANO_RESOURCES", "resources")) {}

Clock& Environment::clock() const { return *clockPtr(); }

// The caller's share keeps the clock alive even if setClock replaces it right afterwards.
std::shared_ptr<Clock> Environment::clockPtr() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

void Environment::setClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(mutex_);
    // Null brings back the system clock, so clock() has an object to refer to.
    clock_ = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

std::string Environment::localeIdentifier() const { return read(localeIdentifier_); }
void Environment::setLocaleIdentifier(std::string v) {
    {
        std::lock_guard lock(mutex_);
        // Setting the same locale again posts nothing.
        if (localeIdentifier_ == v) return;
        // The mutex is not recursive: an observer calling localeIdentifier() while it was held
        // would block on its own thread.
        localeIdentifier_ = std::move(v);
    }
    // Told outside the lock: observers read the new locale back.
    NotificationCenter::defaultCenter().post(CurrentLocaleDidChangeNotification, nullptr);
}

std::string Environment::preferredLocalization() const { return read(preferredLocalization_); }
void Environment::setPreferredLocalization(std::string v) { write(preferredLocalization_, std::move(v)); }

std::string Environment::defaultTimeZoneName() const { return read(defaultTimeZoneName_); }
void Environment::setDefaultTimeZoneName(std::string v) { write(defaultTimeZoneName_, std::move(v)); }

std::string Environment::mainBundleIdentifier() const { return read(mainBundleIdentifier_); }
void Environment::setMainBundleIdentifier(std::string v) { write(mainBundleIdentifier_, std::move(v)); }

std::filesystem::path Environment::sandboxRoot() const { return read(sandboxRoot_); }
void Environment::setSandboxRoot(std::filesystem::path v) { write(sandboxRoot_, std::move(v)); }

std::filesystem::path Environment::resourceRoot() const { return read(resourceRoot_); }
void Environment::setResourceRoot(std::filesystem::path v) { write(resourceRoot_, std::move(v)); }


}  // namespace pf
