#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Veltrano/favourites/detail/CityInfo.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParser.h"
#include "platform/location/LocationCoordinate2D.h"

namespace app {

// Reads the location-information feed: the first attributes of every "city", "obs" and "mos"
// element, wherever they stand; a later element replaces an earlier one. Whatever was read
// before a parse error stays. The stations' distances are measured once the document is read,
// from the place's coordinates in the feed, else from `place` (the place asked for).
class OVCityInfoParser : public pf::XMLParserDelegate {
public:
    explicit OVCityInfoParser(std::optional<pf::LocationCoordinate2D> place = std::nullopt);

    const std::shared_ptr<CityInfo>& cityInfo() const { return cityInfo_; }
    // False when the bytes are no well-formed XML; `cityInfo` holds what was read anyway.
    bool parseData(const pf::Data& data);

    void didStartElement(pf::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;

private:
    void measureDistances();

    std::optional<pf::LocationCoordinate2D> place_;
    std::shared_ptr<CityInfo> cityInfo_ = std::make_shared<CityInfo>();
};

}  // namespace app
