/*
 * Fetches a picture list over HTTP and hands the answer to a parse operation. loadWithObject
 * builds a loader, enlist registers it unless its key is taken, and start sends the request;
 * whatever the outcome, transferEnded then runs on the main queue, passes the data on or posts the
 * failure, and takes the loader off the list. That list belongs to the application and is read and
 * changed here under its mutex. The application is held weakly, so a transfer that outlives it
 * ends without effect.
 */
#include "Veltrano/maps/player/OVPicXMLLoad.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "Veltrano/maps/player/PicParseOperation.h"
#include "Veltrano/maps/player/PlayerNotifications.h"
#include "Veltrano/shell/lifecycle/OVApplicationDelegate.h"
#include "Veltrano/shell/store/ServiceHost.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"

namespace app {

namespace {

// 0 stands for a missing country; loadWithObject refuses such a location, but addressForLocation
// can be called without that check.
std::int64_t countryOf(const vbase::LocationResult& location) {
    return location.country() ? location.country()->integerValue() : 0;
}

// The feed reads positions at single precision.
float coordinate(const std::optional<vbase::Number>& value) { return value ? value->floatValue() : 0.0f; }

// Any 2xx status counts: 204 passes, 304 does not, and neither does a missing response.
bool succeeded(const std::optional<pf::HTTPURLResponse>& response) {
    return response && response->statusCode() >= 200 && response->statusCode() <= 299;
}

}  // namespace

void OVPicXMLLoad::loadWithObject(const vbase::LocationResult& location, const std::optional<std::string>& type,
                                  const Setup& setup) {
    auto application = setup.application.lock();
    if (!application || !location.country()) return;
    // The loader must be owned by a shared_ptr from the start, since enlist and start call
    // shared_from_this.
    auto loader = std::make_shared<OVPicXMLLoad>(Key{}, location, type, setup);
    if (!loader->enlist(*application)) return;
    loader->start(*application);
}

bool OVPicXMLLoad::isAcceptableHost(const std::string& host) {
    const auto url = pf::URL::parse(host);
    return url && isAcceptableServiceScheme(*url);
}

std::optional<std::string> OVPicXMLLoad::addressForLocation(const vbase::LocationResult& location,
                                                            const std::optional<std::string>& type,
                                                            const std::string& host) {
    if (!isAcceptableHost(host)) return std::nullopt;
    std::string base = host;
    // kFeedPath begins with a slash, so one at the end of the host would double it.
    if (!base.empty() && base.back() == '/') base.pop_back();
    // A negative stored count is taken as 0; a stored 6 gives numProgImg=12 below.
    const std::int64_t forecast = std::max<std::int64_t>(0, pf::UserDefaults::standardUserDefaults().integerForKey(kNumProgImgKey));
    std::string address = base + kFeedPath + std::to_string(countryOf(location));
    address += pf::format("&lon=%0.4f&lat=%0.4f", coordinate(location.longitude()), coordinate(location.latitude()));
    address += pf::format("&numImg=%d", kObservedPictures);
    address += pf::format("&numProgImg=%1d", static_cast<long long>(forecast * 2));
    address += "&quality=highres";
    if (!type || *type == "precradar") address += "&showPrecRadar=1";
    return address;
}

OVPicXMLLoad::OVPicXMLLoad(Key, const vbase::LocationResult& location, std::optional<std::string> type, Setup setup)
    : countryId_(countryOf(location)),
      cityObject_(std::make_shared<vbase::LocationResult>(location)),
      myType_(std::move(type)),
      setup_(std::move(setup)) {}

bool OVPicXMLLoad::isEqual(const OVPicXMLLoad& other) const {
    return myType_ && other.myType_ && *myType_ == *other.myType_ && countryId_ == other.countryId_;
}

bool OVPicXMLLoad::isEqual(const std::string& key) const { return key == requestKey(); }

std::string OVPicXMLLoad::requestKey() const { return PictureListStarter::downloadKey(countryId_, myType_); }

bool OVPicXMLLoad::enlist(OVApplicationDelegate& application) {
    const std::string key = requestKey();
    // Held over both the search and the insertion, so that two requests of one key cannot both
    // find it free.
    std::lock_guard lock(application.downloadOperationsMutex());
    auto& running = application.downloadOperations();
    for (const auto& entry : running) {
        // The list holds plain objects, so an entry may be of another class; the cast then yields
        // null.
        const auto* loader = dynamic_cast<const OVPicXMLLoad*>(entry.get());
        // Compared by key text: the loader overload would never match two loaders without a type.
        if (loader && loader->isEqual(key)) return false;
    }
    running.push_back(shared_from_this());
    return true;
}

void OVPicXMLLoad::start(OVApplicationDelegate& application) {
    application.setNetworkActivityIndicatorVisible(true);
    const auto address = addressForLocation(*cityObject_, myType_, setup_.host);
    if (!address) {
        pf::Log::write("picture list not requested: the feed host is not https");
        // Ends like a failed transfer, so that the entry leaves the list and the indicator can go
        // out; queued on main, it runs after start has returned.
        pf::DispatchQueue::main().async([self = shared_from_this()] { self->transferEnded({}, false); });
        return;
    }
    pf::URLSession& session = setup_.session ? *setup_.session : pf::URLSession::shared();
    session
        .dataTaskWithRequest(pf::URLRequest(*address),
                             [self = shared_from_this()](pf::Data data, std::optional<pf::HTTPURLResponse> response,
                                                         pf::Error error) {
                                 const bool ok = succeeded(response);
                                 if (!response)
                                     pf::Log::write("picture list not loaded: " + error.description());
                                 else if (!ok)
                                     pf::Log::write("picture list answered status " +
                                                    std::to_string(response->statusCode()));
                                 // transferEnded posts a notification and switches the indicator,
                                 // so it is moved to the main queue whatever thread the completion
                                 // runs on.
                                 pf::DispatchQueue::main().async(
                                     [self, data = std::move(data), ok]() mutable { self->transferEnded(std::move(data), ok); });
                             })
        ->resume();
}

void OVPicXMLLoad::transferEnded(pf::Data data, bool succeeded) {
    auto application = setup_.application.lock();
    if (!application) return;
    // An error page or a broken transfer holds no list: nothing is parsed, written or announced.
    if (succeeded)
        PicParseOperation::enqueue(std::make_shared<PicParseOperation>(std::move(data), cityObject_, myType_),
                                   *application);
    else
        pf::NotificationCenter::defaultCenter().post({NoConnectionPlayerNotification, nullptr, {}});
    bool last = false;
    {
        std::lock_guard lock(application->downloadOperationsMutex());
        auto& running = application->downloadOperations();
        // Removed by identity, not by key; the closure that called this still holds the loader, so
        // erasing the list's reference does not destroy it.
        std::erase_if(running, [this](const std::shared_ptr<pf::Object>& entry) { return entry.get() == this; });
        last = running.empty();
    }
    // Entries of other loads keep the indicator on; the emptiness was read under the lock.
    if (last) application->setNetworkActivityIndicatorVisible(false);
}

}  // namespace app
