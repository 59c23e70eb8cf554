/*
 * Turns the completion-based searches of a GeoService into calls that return the answer. Each
 * starts a request whose completion fills a shared Outcome, then turns the main loop until `done`
 * is set or kLimitSeconds have passed. byID() and nearest() share lookUp(), which is stricter than
 * byName(): a result without cities is still an answer for a name, while a lookup has to bring a
 * place with an identifier.
 */
#include "tools/host/PlaceSearch.h"

#include <iostream>

#include "VeltranoBaseFramework/data/search/CitiesNode.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/host/MainLoopWait.h"

namespace host {
namespace {

constexpr const char* kWhat = "the location search";

// Held by the completion as well, so an answer after the wait has given up writes nowhere stale.
template <class Value>
struct Outcome {
    bool done = false;
    Value value{};
    pf::Error error;
};

// Empty without an error, so the messages append it unchecked: "failed" followed by a colon and
// the description, or plain "failed".
std::string reasonOf(const pf::Error& error) { return error ? ": " + error.description() : ""; }

PlaceSearch::Places placesOf(const pf::Dictionary& result) {
    PlaceSearch::Places found;
    if (const pf::Value* cities = pf::find(result, vbase::GeoCityNode); cities && cities->array()) {
        for (const pf::Value& entry : *cities->array()) {
            auto place = entry.objectAs<vbase::LocationResult>();
            // A place without identifier can be neither shown nor asked for its weather.
            if (place && place->uid()) found.places.push_back(std::move(place));
        }
    }
    if (const pf::Value* paging = pf::find(result, vbase::GeoSearchInfo)) {
        const auto node = paging->objectAs<vbase::CitiesNode>();
        // A next page shows as an offset above zero: 20 sets `more`, while 0, an entry of another
        // type or no paging entry at all leaves it false.
        found.more = node && node->nextOffset().integerValue() > 0;
    }
    return found;
}

}  // namespace

PlaceSearch::PlaceSearch(const std::string& server) {
    service_->setSearchServer(server);
    service_->setSearchPath(tools::FeedServer::kServicePath);
}

std::optional<PlaceSearch::Places> PlaceSearch::byName(const std::string& name) {
    auto outcome = std::make_shared<Outcome<std::optional<pf::Dictionary>>>();
    service_->searchForName(name, 0, [outcome](std::optional<pf::Dictionary> result, pf::Error error) {
        *outcome = {true, std::move(result), std::move(error)};
    });
    if (!MainLoopWait::until([&] { return outcome->done; }, kLimitSeconds, kWhat)) return std::nullopt;
    if (!outcome->value) {
        std::cerr << "host: the location search failed" << reasonOf(outcome->error) << "\n";
        return std::nullopt;
    }
    return placesOf(*outcome->value);
}

std::shared_ptr<vbase::LocationResult> PlaceSearch::byID(std::int64_t locationID) {
    return lookUp([locationID](vbase::GeoService& service, vbase::GeoService::LocationCompletion done) {
        service.locationLookupForID(locationID, std::move(done));
    });
}

std::shared_ptr<vbase::LocationResult> PlaceSearch::nearest(double latitude, double longitude) {
    return lookUp([latitude, longitude](vbase::GeoService& service, vbase::GeoService::LocationCompletion done) {
        // The service takes the longitude first, the reverse of this method's parameters. Both are
        // plain floats, so a swap would compile and quietly ask for another place.
        service.locationLookupForLongitude(static_cast<float>(longitude), static_cast<float>(latitude), std::move(done));
    });
}

std::shared_ptr<vbase::LocationResult> PlaceSearch::lookUp(const LookupStart& start) {
    auto outcome = std::make_shared<Outcome<std::shared_ptr<vbase::LocationResult>>>();
    start(*service_, [outcome](std::shared_ptr<vbase::LocationResult> place, pf::Error error) {
        *outcome = {true, std::move(place), std::move(error)};
    });
    if (!MainLoopWait::until([&] { return outcome->done; }, kLimitSeconds, kWhat)) return nullptr;
    // A place without identifier counts as none, as in placesOf(). There may be no error in that
    // case, and the message then ends without a reason.
    if (!outcome->value || !outcome->value->uid()) {
        std::cerr << "host: the location search found no place" << reasonOf(outcome->error) << "\n";
        return nullptr;
    }
    return outcome->value;
}

}  // namespace host
