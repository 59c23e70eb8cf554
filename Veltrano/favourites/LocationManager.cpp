/*
 * Caches one position and runs the platform's updates only while a newer one is wanted. A request
 * that finds the cache stale or empty attaches the delegate and starts updates; the answer comes
 * back through didUpdateLocations or didFailWithError. A fresh fix or a location error detaches
 * the delegate, stops the updates and then posts the notice, so an observer may ask again at once.
 * Resigning active pauses the updates, and becoming active resumes them if the cache has gone
 * stale. Freshness is worked out at each question and never stored, so a cached fix expires
 * without a timer.
 */
#include "Veltrano/favourites/LocationManager.h"

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SandboxShared.h"
#include "platform/location/LocationError.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/presentation/AlertController.h"

namespace app {

namespace {

bool accessRefused(pf::LocationAuthorizationStatus status) {
    return status == pf::LocationAuthorizationStatus::Denied || status == pf::LocationAuthorizationStatus::Restricted;
}

// Title and message are used as the keys for localizedString, so rewording an English text at a
// call site also changes the key that is looked up.
void presentAlert(pf::ui::ViewController& screen, const std::string& title, const std::string& message) {
    const pf::Bundle& bundle = pf::Bundle::forDeliverable("Veltrano");
    auto alert = std::make_shared<pf::ui::AlertController>(bundle.localizedString(title), bundle.localizedString(message));
    alert->addAction(std::make_shared<pf::ui::AlertAction>(bundle.localizedString("OK"), pf::ui::AlertAction::Style::Default));
    screen.presentViewController(alert, true);
}

}  // namespace

LocationManager& LocationManager::shared() {
    return *pf::sandboxShared<LocationManager>([] { return make(); });
}

// The setup cannot move into the constructor: weak_from_this() yields an empty pointer until a
// shared_ptr owns the object, and the delegate would then be unset.
std::shared_ptr<LocationManager> LocationManager::make() {
    auto wrapper = std::make_shared<LocationManager>(Key{});
    wrapper->cm_->setDelegate(wrapper->weak_from_this());
    wrapper->cm_->setDesiredAccuracy(pf::LocationManager::kAccuracyKilometer);
    wrapper->cm_->setDistanceFilter(kDistanceFilter);
    // The wrapper owns the observer tokens, so the callbacks hold it weakly; a strong capture
    // could keep it alive through its own observers.
    std::weak_ptr<LocationManager> weak = wrapper;
    auto& center = pf::NotificationCenter::defaultCenter();
    wrapper->observers_.push_back(center.addObserver(pf::ApplicationWillResignActiveNotification, nullptr,
                                                     [weak](const pf::Notification& n) {
                                                         if (auto self = weak.lock()) self->prepareForBackgroundWithNotification(n);
                                                     }));
    wrapper->observers_.push_back(center.addObserver(pf::ApplicationDidBecomeActiveNotification, nullptr,
                                                     [weak](const pf::Notification& n) {
                                                         if (auto self = weak.lock())
                                                             self->applicationDidBecomeActiveWithNotification(n);
                                                     }));
    return wrapper;
}

// Key is private and its constructor explicit, so make_shared can call this public constructor
// while outside code can neither name a Key nor pass {} for one.
LocationManager::LocationManager(Key) : cm_(pf::LocationManager::create()) {}

bool LocationManager::locationServicesEnabled() { return !accessRefused(pf::LocationManager::authorizationStatus()); }

void LocationManager::showNoLocationServicesMessageIn(pf::ui::ViewController& screen) {
    const auto status = pf::LocationManager::authorizationStatus();
    if (status == pf::LocationAuthorizationStatus::Denied)
        return presentAlert(screen, "Localization unavailable",
                            "Localization service access denied. Check your system settings and allow Veltrano to "
                            "access Location Services to use this feature.");
    if (status == pf::LocationAuthorizationStatus::Restricted)
        presentAlert(screen, "Localization unavailable",
                     "Localization service access denied. Localization is disabled in parental controls.");
}

void LocationManager::showLocationErrorMessageIn(pf::ui::ViewController& screen) {
    presentAlert(screen, "Not Found", "You could not be located");
}

// The limit itself is already too old: with 600 seconds, an age of 599 is fresh and 600 is stale.
// A timestamp ahead of the clock gives a negative age and counts as fresh.
bool LocationManager::isFresh(const pf::Location& fix) const {
    const double age = pf::Environment::current().clock().now().timeIntervalSinceDate(fix.timestamp());
    return age < maxAllowedAgeOfLocation_;
}

void LocationManager::startUpdating() {
    // A fix or a failure clears the delegate, so every start sets it again.
    cm_->setDelegate(weak_from_this());
    cm_->startUpdatingLocation();
}

void LocationManager::stopUpdating() {
    // Detached before the stop, so a delivery still under way no longer reaches this object.
    cm_->setDelegate({});
    cm_->stopUpdatingLocation();
}

// A fix 15 minutes old is still returned here while a new one is sought; callers that cannot use
// an old position need currentLocationOrNil.
std::optional<pf::Location> LocationManager::currentLocation() {
    if (hasFreshFix()) return currentLocation_;
    startUpdating();
    return currentLocation_;
}

std::optional<pf::Location> LocationManager::currentLocationOrNil() const {
    return hasFreshFix() ? currentLocation_ : std::nullopt;
}

void LocationManager::updateLocationIfStale() {
    if (!hasFreshFix()) startUpdating();
}

void LocationManager::requestWhenInUseAuthorization() { cm_->requestWhenInUseAuthorization(); }

void LocationManager::requestAlwaysAuthorization() { cm_->requestAlwaysAuthorization(); }

// Stops the platform directly instead of through stopUpdating, so the delegate and the cached fix
// both stay in place.
void LocationManager::prepareForBackgroundWithNotification(const pf::Notification&) { cm_->stopUpdatingLocation(); }

void LocationManager::applicationDidBecomeActiveWithNotification(const pf::Notification&) {
    // A status the user has not decided yet passes this check, because accessRefused covers just
    // Denied and Restricted.
    if (accessRefused(pf::LocationManager::authorizationStatus())) return;
    updateLocationIfStale();
}

void LocationManager::didUpdateLocations(pf::LocationManager&, const std::vector<pf::Location>& locations) {
    // back() on an empty vector is undefined, so this check has to come first.
    if (locations.empty()) return;
    const pf::Location& fix = locations.back();
    // An old fix neither replaces the cache nor stops the updates, so they run on until a young
    // enough one arrives.
    if (!isFresh(fix)) {
        pf::Log::write("New *invalid* location from didUpdateToLocations " + fix.description());
        return;
    }
    pf::Log::write("New location from didUpdateToLocations " + fix.description());
    currentLocation_ = fix;
    stopUpdating();
    // Posted a turn later, so observers find the fix stored and updates stopped.
    auto posted = std::make_shared<pf::Location>(fix);
    std::weak_ptr<LocationManager> weak = weak_from_this();
    pf::DispatchQueue::main().async([weak, posted] {
        auto self = weak.lock();
        if (!self) return;
        // The locked pointer keeps the sender alive while its observers run.
        pf::NotificationCenter::defaultCenter().post(kDidUpdateLocationNotification, self.get(),
                                                     {{kNewLocationKey, pf::Value(pf::ObjectPtr(posted))}});
    });
}

// A location error leaves the cached fix as it was, possibly stale, and its notice goes out within
// this call, not a turn later as for a fix. Errors from another domain are logged and change
// nothing else.
void LocationManager::didFailWithError(pf::LocationManager&, const pf::Error& error) {
    pf::Log::write("Error occurred getting current location : " + error.localizedDescription());
    // Code 0 only says that no position is known yet: the hardware keeps trying.
    if (error.domain() != pf::LocationError::kDomain || error.code() == pf::LocationError::kLocationUnknown) return;
    stopUpdating();
    pf::NotificationCenter::defaultCenter().post(kDidUpdateLocationNotification, this);
}

}  // namespace app
