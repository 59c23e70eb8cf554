/*
 * Puts the standard user defaults behind one lock for the station records. Every call takes the
 * lock for its whole length, and the same thread may enter again from an observer.
 */
#include "Veltrano/station/records/NAUserDataStorer.h"

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SandboxShared.h"
#include "platform/foundation/UserDefaults.h"

namespace app {

namespace {

pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }

}  // namespace

NAUserDataStorer& NAUserDataStorer::gUserDataStorer() {
    return *pf::sandboxShared<NAUserDataStorer>([] { return std::make_shared<NAUserDataStorer>(); });
}

// The mutex is declared before the token, so it exists before the observer is registered and
// outlives the token on destruction.
NAUserDataStorer::NAUserDataStorer()
    : terminate_(pf::NotificationCenter::defaultCenter().addObserver(
          pf::ApplicationWillTerminateNotification, nullptr, [this](const pf::Notification&) { synchronize(); })) {}

void NAUserDataStorer::storeData(const pf::Value& value, const std::string& key, bool forceSync,
                                 const std::optional<std::string>& notificationName) {
    std::lock_guard lock(mutex_);
    defaults().setObject(value, key);
    // A failed write is only logged: the value stays set in the defaults and the notice below
    // still goes out.
    if (forceSync && !defaults().synchronize()) pf::Log::write("The station records could not be written to disk");
    if (notificationName) pf::NotificationCenter::defaultCenter().post(*notificationName);
}

pf::Value NAUserDataStorer::getUserDataForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return defaults().objectForKey(key);
}

void NAUserDataStorer::removeUserDataForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    defaults().removeObjectForKey(key);
}

void NAUserDataStorer::synchronize() {
    std::lock_guard lock(mutex_);
    defaults().synchronize();
}

}  // namespace app
