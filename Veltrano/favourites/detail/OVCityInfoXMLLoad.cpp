/*
 * Builds the request for one place, sends it and hands the parsed record to the caller. The host
 * is either given or taken from the settings, and both ways meet in the three-argument
 * cityInfoForLocation(). The answer is checked and parsed in the session's callback; the
 * completion then runs on the main queue, with a null record after a failure.
 */
#include "Veltrano/favourites/detail/OVCityInfoXMLLoad.h"

#include <optional>

#include "Veltrano/favourites/detail/OVCityInfoParser.h"
#include "Veltrano/shell/store/AppSettings.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"

namespace app {
namespace {

std::string consumerHost() {
    // Without a data store the host is the default of a fresh AppSettings.
    auto store = DataStore::current();
    return store ? store->context().settings.weatherHost : AppSettings{}.weatherHost;
}

std::optional<pf::LocationCoordinate2D> placeOf(const vbase::LocationResult& location) {
    // Half a position is no use for measuring, so both numbers must be present.
    if (!location.latitude() || !location.longitude()) return std::nullopt;
    return pf::LocationCoordinate2D{location.latitude()->floatValue(), location.longitude()->floatValue()};
}

}  // namespace

std::string OVCityInfoXMLLoad::addressForLocation(const vbase::LocationResult& location, const std::string& host) {
    // The whole identifier, in decimal: a large one cut to 32 bits would ask for another place.
    const std::int64_t uid = location.uid() ? location.uid()->integerValue() : 0;
    // For uid 42 and the locale "en_GB" the address ends in "&lid=42&lang=en_GB"; a place without
    // a uid asks for lid 0.
    return host + kFeedPath + "&lid=" + std::to_string(uid) + "&lang=" + pf::Locale::current().identifier();
}

void OVCityInfoXMLLoad::cityInfoForLocation(const vbase::LocationResult& location, Completion completion) {
    cityInfoForLocation(location, consumerHost(), std::move(completion));
}

void OVCityInfoXMLLoad::cityInfoForLocation(const vbase::LocationResult& location, const std::string& host,
                                            Completion completion) {
    const pf::URLRequest request(addressForLocation(location, host));
    // Copied out now, because the callback can run after the caller's location is gone.
    const auto place = placeOf(location);
    pf::URLSession::shared()
        .dataTaskWithRequest(request,
                             [place, completion = std::move(completion)](
                                 pf::Data data, std::optional<pf::HTTPURLResponse> response, pf::Error error) {
                                 std::shared_ptr<CityInfo> info;
                                 if (!response) {
                                     pf::Log::write("location information not loaded: " + error.description());
                                 } else if (response->statusCode() < 200 || response->statusCode() > 299) {
                                     // An error page is no answer: reading it showed a place at 0/0.
                                     pf::Log::write("location information answered status " +
                                                    std::to_string(response->statusCode()));
                                 } else {
                                     OVCityInfoParser parser(place);
                                     // A partly read document still goes to the caller; the parse
                                     // error is merely logged.
                                     if (!parser.parseData(data)) pf::Log::write("location information not all readable");
                                     info = parser.cityInfo();
                                 }
                                 // Reached on all three paths, so the caller hears back after a
                                 // failure too.
                                 pf::DispatchQueue::main().async([completion, info] {
                                     if (completion) completion(info);
                                 });
                             })
        ->resume();
}

}  // namespace app
