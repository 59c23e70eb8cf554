/*
 * Fetches a place search over HTTP and turns its XML answer into two lists, cities and points of
 * interest, plus the paging of the city list. The path runs from searchForLocationOffset through
 * readAnswer into the XML parser, which calls back didStartElement for opening tags, and ends in
 * result once parsing has succeeded. Each path calls the completion once, with either a dictionary
 * or an error. The lists only grow, so a parser that read a second answer would report the first
 * one's places again.
 */
#include "VeltranoBaseFramework/data/search/SearchParser.h"

#include "VeltranoBaseFramework/data/search/SearchFeedAttributes.h"
#include "VeltranoBaseFramework/data/search/GeoServiceKeys.h"
#include "platform/foundation/Log.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"

namespace vbase {

namespace {

// Room for a typical answer's first page without growing.
constexpr std::size_t kInitialCapacity = 5;

}  // namespace

SearchParser::SearchParser() {
    dataarraySearch_.reserve(kInitialCapacity);
    dataarrayPOI_.reserve(kInitialCapacity);
}

void SearchParser::searchForLocationOffset(std::int32_t /*offset*/, const std::string& url, Completion completion) {
    const pf::URLRequest request(url, pf::URLRequestCachePolicy::UseProtocolCachePolicy, kTimeoutInterval);
    // Throws std::bad_weak_ptr when no shared_ptr owns the parser. The copy captured by the
    // handler keeps the parser alive after the caller has let go of it.
    auto self = shared_from_this();
    auto task = pf::URLSession::shared().dataTaskWithRequest(
        request, [self, completion = std::move(completion)](pf::Data data, std::optional<pf::HTTPURLResponse> response,
                                                            pf::Error error) {
            // Tested first, because the status check below dereferences the optional.
            if (!response) {
                pf::Log::write("Location search failed: " + error.description());
                completion(std::nullopt, error);
                return;
            }
            // An error page is no answer, even when it happens to be XML.
            if (response->statusCode() >= GeoServiceFirstErrorStatus) {
                completion(std::nullopt, statusError(*response));
                return;
            }
            self->readAnswer(data, completion);
        });
    task->resume();
}

// The lists are filled while `parse` runs, so result may be built only after it has returned true.
// After an XML error the places read so far stay in the lists, but the completion gets the error
// alone.
void SearchParser::readAnswer(const pf::Data& body, const Completion& completion) {
    pf::XMLParser reader(body);
    reader.setShouldProcessNamespaces(true);
    if (!reader.parse(*this)) {
        pf::Log::write("Location search answer is malformed: " + reader.parserError().description());
        completion(std::nullopt, reader.parserError());
        return;
    }
    completion(result(), pf::Error());
}

pf::Error SearchParser::statusError(const pf::HTTPURLResponse& response) {
    pf::Log::write("Location search " + response.url() + " answered status " + std::to_string(response.statusCode()));
    return pf::Error(GeoServiceErrorDomain, response.statusCode(), {{"url", pf::Value(response.url())}});
}

pf::Dictionary SearchParser::result() const {
    return {
        {GeoCityNode, placeList(dataarraySearch_)},
        {GeoPOINode, placeList(dataarrayPOI_)},
        {GeoSearchInfo, pf::Value(citiesNode_)},
    };
}

void SearchParser::didStartElement(pf::XMLParser& /*parser*/, const std::string& elementName,
                                   const std::string& /*namespaceURI*/, const std::string& /*qualifiedName*/,
                                   const Attributes& attributes) {
    // Everything is read from the attributes of opening tags; other elements are passed over, and
    // nesting is not checked.
    if (elementName == "cities") return SearchFeedAttributes(attributes).readPaging(*citiesNode_);
    if (elementName == "pois") return SearchFeedAttributes(attributes).readPaging(*poiNode_);
    if (elementName == "city") return startCity(attributes);
    if (elementName == "poi") return startPOI(attributes);
}

void SearchParser::startCity(const Attributes& attributes) {
    const SearchFeedAttributes read(attributes);
    auto city = std::make_shared<LocationResult>();
    read.readPlace(*city);
    city->setCity(read.integer("city"));
    city->setCountry(read.integer("country"));
    city->setProvinceName(read.text("province-name"));
    city->setProvinceID(read.integer("provinceId"));
    city->setInhabitants(read.integer("inhabitants"));
    city->setLocationType(0);
    // Checked after the setters, so that the filled place is judged. An invalid one is dropped
    // silently, and the list can be shorter than the feed's.
    if (city->checkValidity()) dataarraySearch_.push_back(std::move(city));
}

void SearchParser::startPOI(const Attributes& attributes) {
    const SearchFeedAttributes read(attributes);
    auto poi = std::make_shared<LocationResult>();
    read.readPlace(*poi);
    poi->setCity(read.integer("id"));
    poi->setCountry(read.integer("country"));
    poi->setProvinceName(read.provinceNameOrEmpty());
    poi->setProvinceID(read.integer("provinceId"));
    // Type 1 marks a point of interest, as 0 marks a city in startCity.
    poi->setLocationType(1);
    if (poi->checkValidity()) dataarrayPOI_.push_back(std::move(poi));
}

}  // namespace vbase
