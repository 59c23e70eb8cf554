/*
 * Provides the replacements behind a ShellContext and helpers for tests that need a place, a
 * device position or a count of notices. Fakes creates one shared log and hands it to the
 * favourites manager and the picture loader, so a test can check the order of calls across both.
 * context() wires them together with closures over the Fakes object, which must therefore outlive
 * their use. The application fake keeps its values in plain vectors instead of the log.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "Veltrano/favourites/FavoritesManager.h"
#include "Veltrano/favourites/LocationManager.h"
#include "Veltrano/shell/store/ShellContext.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/location/LocationSimulator.h"

namespace shelltest {

// What the neighbours were asked, in order, across all of them.
using CallLog = std::shared_ptr<std::vector<std::string>>;

// The real manager, with the calls the store makes on it logged.
class RecordingFavorites : public app::FavoritesManager {
public:
    // Creation is logged too, so a test can see when, and how often, a manager was made.
    explicit RecordingFavorites(CallLog log) : log_(std::move(log)) { log_->push_back("FavoritesManager new"); }
    void setFavorites(pf::Array favorites) override {
        // The count has to be taken before the next line moves the array away. Two favourites give
        // the entry "setFavorites 2".
        log_->push_back("setFavorites " + std::to_string(favorites.size()));
        FavoritesManager::setFavorites(std::move(favorites));
    }
    void cleanFavorites() override {
        log_->push_back("cleanFavorites");
        FavoritesManager::cleanFavorites();
    }
    // This call and the next are logged without being passed to the base class, so no search index
    // or watch is touched.
    void indexFavoritesForCoreSpotlight() override { log_->push_back("indexFavoritesForCoreSpotlight"); }
    void syncFavoritesToWatch() override { log_->push_back("syncFavoritesToWatch"); }

private:
    CallLog log_;
};

// Makes the shared location wrapper hold `fix` as the device's newest, taken now: access is
// allowed when the user was not asked yet, and a fresh fix already held is first let age.
inline void holdDeviceFix(const pf::Location& fix, pf::VirtualClock& clock) {
    auto device = pf::LocationSimulator::current();
    // A status that is already decided stays as it is, so a test that denied access beforehand
    // keeps its denial.
    if (device->authorizationStatus() == pf::LocationAuthorizationStatus::NotDetermined)
        device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
    auto& wrapper = app::LocationManager::shared();
    // Has to come before the stale check below: a fix that still counts as fresh would give the
    // wrapper no reason to look for a new one.
    if (wrapper.currentLocationOrNil()) clock.advance(app::LocationManager::kMaxAllowedAgeOfLocation);
    wrapper.updateLocationIfStale();
    // Copies the position and its accuracies but takes the time from the clock, after the advance
    // above, so that this fix is newer than the one held before.
    const pf::Location now(fix.coordinate(), fix.altitude(), fix.horizontalAccuracy(), fix.verticalAccuracy(),
                           clock.now());
    (void)device->deliverLocations({now});
    pf::RunLoop::main().runUntilIdle();
}

class FakePictureLoader : public app::PictureListStarter {
public:
    explicit FakePictureLoader(CallLog log) : log_(std::move(log)) {}
    void loadWithObject(const vbase::LocationResult& location, const std::optional<std::string>& type) override {
        log_->push_back("loadWithObject " + std::to_string(location.country()->integerValue()) + " " +
                        type.value_or("<none>"));
    }

private:
    CallLog log_;
};

class FakeApplication : public app::ApplicationHooks {
public:
    // Keeps each call, repeats included, so a test can check that switching on and off is
    // balanced.
    void setNetworkActivityIndicatorVisible(bool visible) override { indicator.push_back(visible); }
    bool downloadOperationsContains(const std::string& key) const override {
        for (const auto& running : downloads)
            if (running == key) return true;
        return false;
    }
    std::vector<bool> indicator;
    // Filled by the test with the keys that should count as running; a key has to match exactly.
    std::vector<std::string> downloads;
};

// A context whose neighbours all write to one log.
struct Fakes {
    // Must stay the first member: the initialisers run in the order of declaration, and `pictures`
    // below is built with this log.
    CallLog log = std::make_shared<std::vector<std::string>>();
    // Null until the context's makeFavoritesManager is called. A further call replaces it, so it
    // refers to the latest manager.
    std::shared_ptr<RecordingFavorites> favorites;
    std::shared_ptr<FakePictureLoader> pictures = std::make_shared<FakePictureLoader>(log);
    std::shared_ptr<FakeApplication> application = std::make_shared<FakeApplication>();

    app::ShellContext context() {
        app::ShellContext context;
        context.makeFavoritesManager = [this] {
            favorites = std::make_shared<RecordingFavorites>(log);
            return favorites;
        };
        context.pictureLoader = pictures;
        context.application = application;
        // The three hosts point to the local machine, so a request built from these settings does
        // not leave it.
        context.settings.weatherHost = "http://127.0.0.1:9";
        context.settings.warningHost = "http://127.0.0.1:9";
        context.settings.contentHost = "http://127.0.0.1:9";
        return context;
    }
};

// Counts one notice while it lives.
class NoticeCounter {
public:
    // The callback holds the address of this counter, so the object must not be copied or moved
    // once created.
    explicit NoticeCounter(const char* name)
        : token_(pf::NotificationCenter::defaultCenter().addObserver(name, nullptr, [this](const pf::Notification& n) {
              ++count;
              last = n;
          })) {}
    int count = 0;
    pf::Notification last;

private:
    // Declared last so that it is set up after `count` and `last`, which the callback writes, and
    // is released before them.
    pf::NotificationToken token_;
};

// The name also serves as the province, and the country is fixed to Germany and 49 whatever the
// coordinates are. Passing null for the zone leaves the time zone unset, for tests of a place
// without one.
inline std::shared_ptr<vbase::LocationResult> place(std::int64_t uid, const std::string& name, double lat, double lon,
                                                    const char* zone = "Europe/Berlin") {
    auto location = std::make_shared<vbase::LocationResult>();
    location->setUid(uid);
    location->setName(name);
    location->setProvinceName(name);
    location->setCountryName("Germany");
    location->setCountry(49);
    location->setLatitude(lat);
    location->setLongitude(lon);
    if (zone) location->setTimezone(std::string(zone));
    return location;
}

}  // namespace shelltest
