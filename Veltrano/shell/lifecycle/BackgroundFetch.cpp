/*
 * Decides whether the current place's weather needs a download, runs it, and posts a local
 * notification when the new observation is significant. A fetch first reads the newest stored
 * observation and stops early if there is none or it is still recent. Otherwise it notes the
 * storage time and place, asks the weather service for an update, and compares both in the
 * callback. The fetching flag is shared with that callback and spans the whole wait.
 */
#include "Veltrano/shell/lifecycle/BackgroundFetch.h"

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoUIFramework/share/WeatherTextTools.h"
#include "Veltrano/shell/store/DataStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/store/ManagedObjectContext.h"

namespace app {

namespace {

using ObsPtr = std::shared_ptr<vbase::WSObs>;

// Null when no place is chosen, the place has no uid, or nothing is stored for it. The front of
// the service's list is taken as the newest.
ObsPtr newestObservation(DataStore& store) {
    auto location = store.cityObject();
    if (!location || !location->uid()) return nullptr;
    auto observations = vbase::WeatherService::sharedManager().weatherLastObsForLocation(location, true, false);
    return observations.empty() ? nullptr : observations.front();
}

std::optional<std::int64_t> uidOf(const DataStore& store) {
    auto location = store.cityObject();
    if (!location || !location->uid()) return std::nullopt;
    return location->uid()->integerValue();
}

// The record as the store holds it now, not as the context cached it.
void refresh(const ObsPtr& observation) {
    if (auto context = observation->managedObjectContext()) context->refreshObject(observation, false);
}

// A missing date is never older, so an observation lacking either date does not count as old and
// starts no download.
bool olderThan(const std::optional<pf::Date>& date, double seconds) {
    return date && date->timeIntervalSince1970() < pf::Date::now().timeIntervalSince1970() - seconds;
}

void presentNotification(DataStore& store, const ObsPtr& observation, bool sound) {
    pf::NotificationContent content;
    content.sound = sound ? pf::NotificationContent::Sound::Default : pf::NotificationContent::Sound::None;
    auto location = store.cityObject();
    auto webSite = pf::URL::parse(store.context().settings.webSite);
    auto items = vui::WeatherTextTools::weatherTextForSharingLocation(
        location, observation, &store.defaults(), &pf::Bundle::forDeliverable("Veltrano"), false, webSite ? *webSite : pf::URL());
    // Null when the list is empty or its first item is something other than a string.
    const auto* text = items.empty() ? nullptr : std::get_if<std::string>(&items.front());
    // A notice without text would tell the user nothing.
    if (!text || text->empty()) return;
    content.body = *text;
    content.categoryIdentifier = BackgroundFetch::kCategory;
    content.userInfo[BackgroundFetch::kLastObsKey] = pf::Value(observation->toJson());
    if (location) content.userInfo[BackgroundFetch::kLocationKey] = pf::Value(location->asDict());
    pf::UserNotificationCenter::current().addNotificationRequest({BackgroundFetch::kRequestIdentifier, std::move(content), std::nullopt});
}

}  // namespace

BackgroundFetch::BackgroundFetch() = default;
BackgroundFetch::~BackgroundFetch() = default;

// Both ages must pass their limits. An observation 1000 s old but stored 300 s ago is not old,
// since 300 is below 450; this keeps a station that reports late from being asked again at once.
bool BackgroundFetch::isOld(const vbase::WSObs& observation) {
    return olderThan(observation.date(), kObservationAge) && olderThan(observation.insertDtg(), kStorageAge);
}

BackgroundFetch::Significance BackgroundFetch::significanceOf(const vbase::WSObs& observation) {
    auto integer = [](const std::optional<vbase::Number>& n) { return n ? n->integerValue() : std::int64_t{0}; };
    return significanceOf(integer(observation.ww()), observation.rrr() ? observation.rrr()->doubleValue() : 0,
                          integer(observation.ff()), integer(observation.ffg()));
}

BackgroundFetch::Significance BackgroundFetch::significanceOf(std::int64_t ww, double rrr, std::int64_t ff,
                                                              std::int64_t ffg) {
    Significance result;
    // The store keeps amounts in single precision: 0.1 comes back as 0.10000000149, which is no
    // more than the 0.1 it was.
    result.significant = ww >= 31 || static_cast<float>(rrr) > 0.1f || ff >= 35 || ffg >= 35;
    // Sound is decided apart from significance: ww 63 is significant but silent, ww 80 is
    // significant with sound, and ww 10 with ff 40 is significant through the wind and sounds too.
    result.sound = !(ww >= 31 && ww <= 70);
    return result;
}

void BackgroundFetch::perform(DataStore& store, std::function<void(Result)> completion) {
    // A second call during a running fetch is answered at once and leaves the flag to the first.
    if (*fetching_) {
        completion(Result::NoData);
        return;
    }
    *fetching_ = true;
    // The lambda holds its own share of the flag, so it can still clear it if this object is gone
    // when the answer comes.
    auto fetching = fetching_;
    auto finish = [fetching, completion](Result result) {
        *fetching = false;
        // Called after the flag is cleared, so a completion that starts another fetch is not
        // turned away.
        completion(result);
    };

    auto observation = newestObservation(store);
    if (!observation) return finish(Result::Failed);
    if (!isOld(*observation)) return finish(Result::NoData);

    // Both values are taken before the update starts, as the callback needs the earlier state to
    // compare with.
    const auto storedBefore = observation->insertDtg();
    const auto locationBefore = uidOf(store);
    // Keeps the store alive until the callback has run. The store must already be owned by a
    // shared_ptr, or this throws.
    auto storePtr = store.shared_from_this();
    vbase::WeatherService::sharedManager().updateWeatherFromServerForLocation(
        store.cityObject(), [storePtr, storedBefore, locationBefore, finish](bool success, const pf::Error& error) {
            if (error || !success) return finish(Result::Failed);
            auto fresh = newestObservation(*storePtr);
            // Must come before the storage time is read below, or a cached record could hide that
            // the update stored a newer one.
            if (fresh) refresh(fresh);
            const bool newer = fresh && fresh->insertDtg() && storedBefore &&
                               storedBefore->timeIntervalSince1970() < fresh->insertDtg()->timeIntervalSince1970();
            // A notice about the place the user left would speak of the wrong weather.
            const bool samePlace = uidOf(*storePtr) == locationBefore;
            // Pending requests are dropped for any newer observation of the same place, even one
            // too mild to be announced.
            if (newer && samePlace && storePtr->notificationCenterEnabled()) {
                pf::UserNotificationCenter::current().removeAllPendingNotificationRequests();
                auto significance = significanceOf(*fresh);
                if (significance.significant) presentNotification(*storePtr, fresh, significance.sound);
            }
            // Reported after every successful update, whether or not a notification was posted.
            finish(Result::NewData);
        });
}

}  // namespace app
