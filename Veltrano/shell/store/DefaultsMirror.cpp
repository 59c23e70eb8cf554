/*
 * Fills in missing start-up defaults, then copies the unit indexes outwards from the application's
 * defaults: with the analytics switch to a suite, and alone to a paired watch. Copies go one way;
 * nothing here reads a value back. The suite and watch copies both walk keys::kUnitKeys, so a key
 * added there reaches both, but its default needs its own row in configureInitialDefaults.
 */
#include "Veltrano/shell/store/DefaultsMirror.h"

#include "Veltrano/shell/store/SettingsKeys.h"
#include "platform/services/WatchSession.h"

namespace app {

void DefaultsMirror::configureInitialDefaults(pf::UserDefaults& defaults, bool metric) {
    struct UnitDefault {
        const char* key;
        int metric;
        int other;
    };
    for (const UnitDefault unit : {UnitDefault{keys::kTemperature, 0, 1}, UnitDefault{keys::kPressure, 0, 1},
                                   UnitDefault{keys::kPrecipitation, 0, 1}, UnitDefault{keys::kWind, 2, 4}}) {
        // Presence decides, not value: with metric false an unset kWind becomes 4, while a stored
        // 2 stays 2, even if metric differs at a later start.
        if (!defaults.hasObjectForKey(unit.key)) defaults.setInteger(metric ? unit.metric : unit.other, unit.key);
    }
    for (const char* key : {keys::kEnableSmartFavorite, keys::kIsSmartFavoriteSet, keys::kEnableNetatmo}) {
        if (!defaults.hasObjectForKey(key)) defaults.setBool(true, key);
    }
    if (!defaults.hasObjectForKey(keys::kNumImg)) defaults.setInteger(kPictureCount, keys::kNumImg);
}

// Overwrites whatever the suite held under these keys.
void DefaultsMirror::copyToSuite(const pf::UserDefaults& defaults, pf::UserDefaults& suite) {
    for (const char* key : keys::kUnitKeys) suite.setInteger(defaults.integerForKey(key), key);
    suite.setBool(defaults.boolForKey(keys::kAnalyticsDisabled), keys::kAnalyticsDisabled);
    suite.synchronize();
}

pf::Dictionary DefaultsMirror::unitIndexes(const pf::UserDefaults& defaults) {
    pf::Dictionary units;
    for (const char* key : keys::kUnitKeys) units[key] = defaults.integerForKey(key);
    return units;
}

void DefaultsMirror::sendToWatch(const pf::UserDefaults& defaults) {
    // Tested first, so the session is neither fetched nor activated where unsupported.
    if (!pf::WatchSession::isSupported()) return;
    auto& session = pf::WatchSession::defaultSession();
    session.activate();
    if (!session.isPaired()) return;
    // Replaces the whole context, as the location context does; errors are the watch's concern.
    session.updateApplicationContext({{keys::kWatchSettings, unitIndexes(defaults)}});
}

}  // namespace app
