#pragma once

#include <memory>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/search/CitiesNode.h"
#include "VeltranoBaseFramework/data/search/SearchResult.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParser.h"

namespace vbase {

// The second reader of the search feed: reads a body already at hand, on the caller's thread,
// without namespace processing, into SearchResult records; weather stations join the points of
// interest. One parser reads one document.
class CitySearchParser : private pf::XMLParserDelegate {
public:
    // Keys of its result dictionary.
    static constexpr const char* kSearchResultKey = "SearchResult";       // the cities
    static constexpr const char* kPOIResultKey = "POIResult";             // points of interest and stations
    static constexpr const char* kSearchInfoKey = "SearchInfo";           // paging of the cities
    static constexpr const char* kPOIInfoKey = "POIInfo";                 // paging of the points of interest
    static constexpr const char* kWeatherstationInfoKey = "WeatherstationInfo";  // never filled

    CitySearchParser();

    // What was read before a parse error counts: the error itself is dropped.
    pf::Dictionary parseData(const pf::Data& data);

private:
    void didStartElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void startCity(const Attributes& attributes);
    void startPOI(const Attributes& attributes, int locationType);

    std::vector<std::shared_ptr<SearchResult>> cities_;
    std::vector<std::shared_ptr<SearchResult>> pois_;
    std::shared_ptr<CitiesNode> citiesNode_ = std::make_shared<CitiesNode>();
    std::shared_ptr<CitiesNode> poiNode_ = std::make_shared<CitiesNode>();
    std::shared_ptr<CitiesNode> weatherstationNode_ = std::make_shared<CitiesNode>();
};

}  // namespace vbase
