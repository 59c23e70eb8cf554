#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/search/CitiesNode.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParser.h"
#include "platform/net/HTTPURLResponse.h"

namespace vbase {

// Downloads one answer of the search feed and reads its places, with namespace processing on.
// Make it with std::make_shared, one per request: the transfer keeps it alive until its
// completion has run. Its lists are touched only by its own parse, so nothing is locked.
class SearchParser : public std::enable_shared_from_this<SearchParser>, private pf::XMLParserDelegate {
public:
    static constexpr double kTimeoutInterval = 20;

    // The result dictionary ("CityNode", "POINode", "SearchInfo") and the transfer's error, or no
    // dictionary and the transfer's, the status's or the XML parser's error.
    using Completion = std::function<void(std::optional<pf::Dictionary> result, pf::Error error)>;

    SearchParser();

    // Returns at once; `completion` runs on the thread that delivers the answer. The offset is
    // taken for the callers' paging and not sent.
    void searchForLocationOffset(std::int32_t offset, const std::string& url, Completion completion);
    // Reads a body already at hand, as a download's answer is read; `completion` runs before it returns.
    void readAnswer(const pf::Data& body, const Completion& completion);
    // The failure an answer with an HTTP error status stands for (GeoServiceErrorDomain), logged.
    static pf::Error statusError(const pf::HTTPURLResponse& response);

    const std::vector<std::shared_ptr<LocationResult>>& dataarraySearch() const { return dataarraySearch_; }
    const std::vector<std::shared_ptr<LocationResult>>& dataarrayPOI() const { return dataarrayPOI_; }
    const std::shared_ptr<CitiesNode>& citiesNode() const { return citiesNode_; }
    // Filled, and not reported.
    const std::shared_ptr<CitiesNode>& poiNode() const { return poiNode_; }

private:
    pf::Dictionary result() const;

    void didStartElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void startCity(const Attributes& attributes);
    void startPOI(const Attributes& attributes);

    std::vector<std::shared_ptr<LocationResult>> dataarraySearch_;
    std::vector<std::shared_ptr<LocationResult>> dataarrayPOI_;
    std::shared_ptr<CitiesNode> citiesNode_ = std::make_shared<CitiesNode>();
    std::shared_ptr<CitiesNode> poiNode_ = std::make_shared<CitiesNode>();
};

}  // namespace vbase
