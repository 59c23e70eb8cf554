/*
 * Builds addresses for the search server, sends the requests and delivers the answers to a
 * completion, or to a notification and the delegate. Name, coordinate and identifier requests
 * compose an address and pass it to search, lookup or start; start wraps search and ends in
 * report. locationIDForLongitude runs its own request, because its answer is JSON. Without an
 * address a request ends silently and its completion is not called. The mutex guards the delegate
 * and the two address settings, and it is released before the delegate is called.
 */
#include "VeltranoBaseFramework/data/search/GeoService.h"

#include <set>

#include "VeltranoBaseFramework/data/search/SearchParser.h"
#include "VeltranoBaseFramework/data/protocols/WeakDelegate.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"

namespace vbase {

namespace {

constexpr double kTimeoutInterval = 20;
constexpr std::size_t kShortestZipCode = 4;
constexpr const char* kZipCodeTooShort = "provided String was to short";

std::string currentLocale() { return pf::Locale::current().identifier(); }

// Six decimals of the single-precision value widened to double: 52.53 is sent as 52.529999.
std::string degrees(float value) { return pf::format("%2f", static_cast<double>(value)); }

// Characters, not bytes, so that a short code in any script counts the same.
std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        // In UTF-8 a continuation byte has 10 as its top two bits, so it is skipped and only the
        // first byte of a character counts: "é1" is three bytes but two characters.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// The returned wrapper is never empty, even around an empty completion, so the test in search does
// not catch that case and the one in here is needed.
GeoService::SearchCompletion onMainQueue(GeoService::SearchCompletion completion) {
    return [completion = std::move(completion)](std::optional<pf::Dictionary> result, pf::Error error) {
        pf::DispatchQueue::main().async([completion, result = std::move(result), error] {
            if (completion) completion(result, error);
        });
    };
}

// Takes a place as an object or in its dictionary form; any other entry gives null.
std::shared_ptr<LocationResult> placeOf(const pf::Value& entry) {
    if (auto place = entry.objectAs<LocationResult>()) return place;
    if (const pf::Dictionary* dict = entry.dictionary()) return LocationResult::locationResultWithDict(*dict);
    return nullptr;
}

// The first city, else the first point of interest, else none.
std::shared_ptr<LocationResult> firstPlace(const pf::Dictionary& result) {
    for (const char* key : {GeoCityNode, GeoPOINode}) {
        const pf::Value* list = pf::find(result, key);
        const pf::Array* places = list ? list->array() : nullptr;
        // The first list that is not empty decides. If its front entry is no place, the result is
        // null and the points of interest are not tried.
        if (places && !places->empty()) return placeOf(places->front());
    }
    return nullptr;
}

// Goes through every list in the result whatever its key, so cities and points of interest both
// count; paging nodes and the method mark are no arrays and are passed over. The set drops
// repeats: places in countries 7, 3 and 7 give 3 and 7.
std::vector<std::int64_t> countriesOf(const pf::Dictionary& result) {
    std::set<std::int64_t> countries;
    for (const auto& [key, value] : result) {
        const pf::Array* places = value.array();
        if (!places) continue;
        for (const pf::Value& entry : *places) {
            const auto place = entry.objectAs<LocationResult>();
            if (place && place->country()) countries.insert(place->country()->integerValue());
        }
    }
    return {countries.begin(), countries.end()};
}

}  // namespace

std::shared_ptr<GeoServiceDelegate> GeoService::serviceDelegate() const {
    const std::lock_guard lock(mutex_);
    // The strong pointer keeps the delegate alive while the caller uses it; it is null once the
    // delegate is gone.
    return delegate_.lock();
}

void GeoService::setServiceDelegate(std::weak_ptr<GeoServiceDelegate> delegate) {
    const std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

template <class Question>
std::optional<std::string> GeoService::setOrAnswered(const std::optional<std::string>& set, Question question) const {
    std::weak_ptr<GeoServiceDelegate> delegate;
    {
        const std::lock_guard lock(mutex_);
        // `set` refers to a member, so it has to be tested and copied under the lock. A value set
        // on the service wins, and the delegate is then not asked.
        if (set) return set;
        delegate = delegate_;
    }
    // Asked without the lock: the delegate may well read the service back.
    return askDelegate<GeoServiceDelegate>(delegate, [&](GeoServiceDelegate& d) { return (d.*question)(*this); });
}

std::optional<std::string> GeoService::searchServer() const {
    return setOrAnswered(searchServer_, &GeoServiceDelegate::serverForService);
}

void GeoService::setSearchServer(std::optional<std::string> server) {
    const std::lock_guard lock(mutex_);
    searchServer_ = std::move(server);
}

std::optional<std::string> GeoService::searchPath() const {
    return setOrAnswered(searchPath_, &GeoServiceDelegate::pathForService);
}

void GeoService::setSearchPath(std::optional<std::string> path) {
    const std::lock_guard lock(mutex_);
    searchPath_ = std::move(path);
}

// Joins the parts without adding separators, so server and path have to fit together as they are:
// "host", "/geo" and "/SearchFeed.php" give "host/geo/SearchFeed.php". The server is asked for
// first; without one the path is not asked for at all.
std::optional<std::string> GeoService::address(const std::string& rest) const {
    const std::optional<std::string> server = searchServer();
    if (!server) {
        pf::Log::write("Location search: no server known, nothing sent");
        return std::nullopt;
    }
    // Without a path the address goes straight below the server.
    return *server + searchPath().value_or("") + rest;
}

std::optional<std::string> GeoService::nameSearchAddress(const std::string& name) const {
    // The name is free text, so it is encoded; a raw "&" in it would end the search parameter
    // early.
    return address(pf::format("/SearchFeed.php?search=%@&limit=20&lang=%@", pf::URL::percentEncode(name),
                              currentLocale()));
}

// Longitude comes before latitude in the pair: longitude 13.5 and latitude 52.5 become
// "next=13.500000,52.500000".
std::optional<std::string> GeoService::nearSearchAddress(float longitude, float latitude, bool nearestOnly) const {
    return address("/SearchFeed.php?next=" + degrees(longitude) + "," + degrees(latitude) +
                   (nearestOnly ? "&limit=1" : "") + "&lang=" + currentLocale());
}

std::optional<std::string> GeoService::lookupAddress(std::int64_t locationID) const {
    // The identifier is written as unsigned, so -1 goes out as 18446744073709551615.
    return address(pf::format("/SearchFeed.php?lid=%@&lang=%@", std::to_string(static_cast<std::uint64_t>(locationID)),
                              currentLocale()));
}

// `method` is kept as a bare pointer until the answer arrives, so it must point to text that lives
// that long, as the GeoSearchMethod constants do.
void GeoService::search(const std::optional<std::string>& url, std::int32_t offset, const char* method,
                        SearchCompletion completion) {
    if (!url) return;
    auto parser = std::make_shared<SearchParser>();
    parser->searchForLocationOffset(
        offset, *url, [method, completion = std::move(completion)](std::optional<pf::Dictionary> result, pf::Error error) {
            if (!completion) return;
            if (!result) return completion(std::nullopt, error);
            pf::Dictionary marked = std::move(*result);
            // Marked here, once for every search, so receivers can tell which kind of request a
            // dictionary answers. A result is passed on with an empty error.
            marked.insert_or_assign(GeoSearchMethodKey, pf::Value(method));
            completion(std::move(marked), pf::Error());
        });
}

void GeoService::searchForName(const std::string& name, std::int32_t offset, SearchCompletion completion) {
    search(nameSearchAddress(name), offset, GeoSearchMethodSearch, onMainQueue(std::move(completion)));
}

void GeoService::searchOnCurrentThreadForName(const std::string& name, std::int32_t offset,
                                              SearchCompletion completion) {
    search(nameSearchAddress(name), offset, GeoSearchMethodSearch, std::move(completion));
}

void GeoService::startSearchForName(const std::string& name, std::int32_t offset) {
    start(nameSearchAddress(name), offset, GeoSearchMethodSearch);
}

void GeoService::searchForLongitude(float longitude, float latitude, SearchCompletion completion) {
    search(nearSearchAddress(longitude, latitude, false), 0, GeoSearchMethodLBS, onMainQueue(std::move(completion)));
}

void GeoService::startSearchForLongitude(float longitude, float latitude) {
    start(nearSearchAddress(longitude, latitude, false), 0, GeoSearchMethodLBS);
}

void GeoService::lookup(const std::optional<std::string>& url, LocationCompletion completion) {
    if (!url) return;
    auto parser = std::make_shared<SearchParser>();
    parser->searchForLocationOffset(
        0, *url, [completion = std::move(completion)](std::optional<pf::Dictionary> result, pf::Error error) {
            // An error outweighs a result that came with it. The place is picked on the answering
            // thread, and only the delivery moves to the main queue.
            std::shared_ptr<LocationResult> place = result && !error ? firstPlace(*result) : nullptr;
            pf::DispatchQueue::main().async([completion, place = std::move(place), error] {
                if (!completion) return;
                if (place) return completion(place, pf::Error());
                completion(nullptr, error);
            });
        });
}

void GeoService::locationLookupForLongitude(float longitude, float latitude, LocationCompletion completion) {
    lookup(nearSearchAddress(longitude, latitude, true), std::move(completion));
}

void GeoService::locationLookupForID(std::int64_t locationID, LocationCompletion completion) {
    lookup(lookupAddress(locationID), std::move(completion));
}

void GeoService::startLocationLookupForID(std::int64_t locationID) {
    start(lookupAddress(locationID), 0, GeoSearchMethodLocationLookup);
}

void GeoService::start(const std::optional<std::string>& url, std::int32_t offset, const char* method) {
    if (!url) return;
    // Held by the callbacks until report has run. shared_from_this throws std::bad_weak_ptr when
    // no shared_ptr owns the service.
    auto self = shared_from_this();
    search(url, offset, method, [self](std::optional<pf::Dictionary> result, pf::Error error) {
        pf::DispatchQueue::main().async([self, result = std::move(result), error] { self->report(result, error); });
    });
}

// Runs on the main queue, reached through start. A failure goes to the delegate alone; a success
// is posted first and then handed to the delegate. The delegate is looked up at delivery, so one
// set while the request was under way gets the answer.
void GeoService::report(const std::optional<pf::Dictionary>& result, const pf::Error& error) {
    if (!result) {
        if (auto delegate = serviceDelegate()) delegate->downloadFailedForService(*this, error);
        return;
    }
    pf::NotificationCenter::defaultCenter().post(GeoSearchReceivedNotification, this, *result);
    if (auto delegate = serviceDelegate()) delegate->searchReceivedForService(*this, *result);
}

std::optional<pf::Value> GeoService::identifierOfAnswer(const pf::Data& body, pf::Error& error) {
    const std::optional<pf::Value> decoded = pf::JSON::parse(body, &error);
    if (!decoded) {
        pf::Log::write("Location identifier answer is no JSON: " + error.description());
        return std::nullopt;
    }
    const pf::Dictionary* object = decoded->dictionary();
    const pf::Value* identifier = object ? pf::find(*object, "id") : nullptr;
    if (!identifier) return std::nullopt;
    // The pointer leads into `decoded`, which ends with this function, so the value itself is
    // returned.
    return *identifier;
}

void GeoService::locationIDForLongitude(float longitude, float latitude, LocationIDCompletion completion) {
    const std::optional<std::string> url =
        address("/NextLocationFeed.php?lon=" + degrees(longitude) + "&lat=" + degrees(latitude) + "&json=1");
    if (!url) return;
    const pf::URLRequest request(*url, pf::URLRequestCachePolicy::UseProtocolCachePolicy, kTimeoutInterval);
    auto task = pf::URLSession::shared().dataTaskWithRequest(
        request, [completion = std::move(completion)](pf::Data data, std::optional<pf::HTTPURLResponse> response,
                                                      pf::Error error) {
            std::optional<pf::Value> identifier;
            // The order matters: without a response there is no status to read, and the body of an
            // error status is not decoded. With status 404 the error is replaced by the one
            // statusError makes; with 200 the body is searched for its identifier.
            if (!response) {
                pf::Log::write("Location identifier download failed: " + error.description());
            } else if (response->statusCode() >= GeoServiceFirstErrorStatus) {
                error = SearchParser::statusError(*response);
            } else {
                identifier = identifierOfAnswer(data, error);
            }
            pf::DispatchQueue::main().async([completion, identifier = std::move(identifier), error] {
                if (!completion) return;
                if (identifier) return completion(identifier, pf::Error());
                completion(std::nullopt, error);
            });
        });
    // The task is created suspended; nothing is sent before this call.
    task->resume();
}

void GeoService::countryIDsForZipCode(const std::string& zipCode, CountryIDsCompletion completion) {
    // Tested once here, so the code below may call the completion without asking again.
    if (!completion) return;
    // "123" fails at once, before this function returns; "1010" has four characters and is
    // searched.
    if (characterCount(zipCode) < kShortestZipCode) {
        completion({}, pf::Error(kInvalidArgumentDomain, kInvalidArgumentCode, {{"description", kZipCodeTooShort}}));
        return;
    }
    // The variant without the main queue is used, so the countries are collected and delivered on
    // the answering thread.
    searchOnCurrentThreadForName(zipCode, 0, [completion](std::optional<pf::Dictionary> result, pf::Error error) {
        if (!result) return completion({}, error);
        completion(countriesOf(*result), pf::Error());
    });
}

}  // namespace vbase
