#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/protocols/GeoServiceDelegate.h"
#include "VeltranoBaseFramework/data/search/GeoServiceKeys.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace vbase {

// Finds places on the search server: by name, near a coordinate, the nearest one, by location
// identifier, the nearest location identifier, and the countries of a zip code. It holds no
// server address: it takes the server and path set on it, or asks its delegate on every request;
// with no server known it sends nothing and reports nothing. Make it with std::make_shared: the
// start operations keep their service alive until they have reported. Every request builds its
// own reader and reports once; none can be cancelled.
class GeoService : public pf::Object, public std::enable_shared_from_this<GeoService> {
public:
    static constexpr const char* kInvalidArgumentDomain = "GeoServiceInvalidArgument";
    static constexpr std::int64_t kInvalidArgumentCode = 1313;

    // A result dictionary with its "SearchMethod", or none and the error.
    using SearchCompletion = std::function<void(std::optional<pf::Dictionary> result, pf::Error error)>;
    // The first place of the answer, or none and the error (none either when the answer had no place).
    using LocationCompletion = std::function<void(std::shared_ptr<LocationResult> location, pf::Error error)>;
    // The "id" entry of the answer as the JSON value it is, or none.
    using LocationIDCompletion = std::function<void(std::optional<pf::Value> identifier, pf::Error error)>;
    // Distinct country numbers, in no particular order.
    using CountryIDsCompletion = std::function<void(std::vector<std::int64_t> countries, pf::Error error)>;

    GeoService() = default;

    // The "id" entry of a location-identifier answer that is a JSON object; none for anything
    // else, with `error` set when the body is no JSON.
    static std::optional<pf::Value> identifierOfAnswer(const pf::Data& body, pf::Error& error);

    std::shared_ptr<GeoServiceDelegate> serviceDelegate() const;
    void setServiceDelegate(std::weak_ptr<GeoServiceDelegate> delegate);
    // The server set, else the delegate's answer, asked anew on every read.
    std::optional<std::string> searchServer() const;
    void setSearchServer(std::optional<std::string> server);
    // The path set, else the delegate's answer, asked anew on every read.
    std::optional<std::string> searchPath() const;
    void setSearchPath(std::optional<std::string> path);

    // Name searches ask for the first 20 places; the offset is not sent. Completion on the main queue.
    void searchForName(const std::string& name, std::int32_t offset, SearchCompletion completion);
    // As above; the optional completion runs on the thread that delivers the answer.
    void searchOnCurrentThreadForName(const std::string& name, std::int32_t offset, SearchCompletion completion);
    // The answer goes to the notification and the delegate.
    void startSearchForName(const std::string& name, std::int32_t offset);

    // Places near a coordinate; optional completion on the main queue.
    void searchForLongitude(float longitude, float latitude, SearchCompletion completion);
    void startSearchForLongitude(float longitude, float latitude);

    // The single nearest place; optional completion on the main queue.
    void locationLookupForLongitude(float longitude, float latitude, LocationCompletion completion);
    // The place of a location identifier; optional completion on the main queue.
    void locationLookupForID(std::int64_t locationID, LocationCompletion completion);
    void startLocationLookupForID(std::int64_t locationID);

    // The identifier of the nearest location; completion on the main queue.
    void locationIDForLongitude(float longitude, float latitude, LocationIDCompletion completion);

    // The countries of the places a name search for the code finds; the completion runs on the
    // thread that delivers the answer, or at once for a code of 3 characters or fewer.
    void countryIDsForZipCode(const std::string& zipCode, CountryIDsCompletion completion);

private:
    // The value set on the service, else the delegate's answer to `question`.
    template <class Question>
    std::optional<std::string> setOrAnswered(const std::optional<std::string>& set, Question question) const;
    // Server, path and the rest of the address; none without a server.
    std::optional<std::string> address(const std::string& rest) const;
    std::optional<std::string> nameSearchAddress(const std::string& name) const;
    std::optional<std::string> nearSearchAddress(float longitude, float latitude, bool nearestOnly) const;
    std::optional<std::string> lookupAddress(std::int64_t locationID) const;

    // Reads the answer at `url`; `completion` gets the result marked with `method`, on the
    // transfer's thread. Nothing happens without an address.
    static void search(const std::optional<std::string>& url, std::int32_t offset, const char* method,
                       SearchCompletion completion);
    static void lookup(const std::optional<std::string>& url, LocationCompletion completion);
    void start(const std::optional<std::string>& url, std::int32_t offset, const char* method);
    void report(const std::optional<pf::Dictionary>& result, const pf::Error& error);

    mutable std::mutex mutex_;
    std::weak_ptr<GeoServiceDelegate> delegate_;
    std::optional<std::string> searchServer_;
    std::optional<std::string> searchPath_;
};

}  // namespace vbase
