#pragma once

#include <memory>
#include <vector>

#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "platform/foundation/XMLParser.h"

namespace vbase {

// Reads an XML city list ("City" elements with Name, Longitude, Latitude and Level attributes)
// into labels, keeping the cities of file levels up to 3 (ranks up to 4).
class OVMapCityParser : private pf::XMLParserDelegate {
public:
    using CityArray = std::vector<std::shared_ptr<OVMapCityAnnotation>>;

    static constexpr std::int32_t kMaxRank = 4;

    // Parses at once on the caller's thread. A document that breaks off gives the labels read
    // before the break.
    CityArray parseCityFile(const pf::Data& data);

    const CityArray& cityArray() const { return cityArray_; }

private:
    void didStartElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;

    CityArray cityArray_;
};

}  // namespace vbase
