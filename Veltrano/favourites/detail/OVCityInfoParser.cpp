/*
 * Turns the feed's attributes into one CityInfo record. didStartElement() fills the place or
 * builds a station as the XML parser meets its element, and measureDistances() runs last, when the
 * coordinates no longer change. The text and number readers give no value for a missing attribute,
 * so absence reaches the record as such. One parser keeps one record, so parsing a second document
 * would write into the same one.
 */
#include "Veltrano/favourites/detail/OVCityInfoParser.h"

#include <charconv>
#include <cmath>

#include "VeltranoBaseFramework/data/units/MeteoMapping.h"

namespace app {
namespace {

std::optional<std::string> text(const pf::XMLParserDelegate::Attributes& attributes, const char* key) {
    const auto found = attributes.find(key);
    if (found == attributes.end()) return std::nullopt;
    return found->second;
}

// A finite single-precision number; anything else counts as absent.
std::optional<float> number(const pf::XMLParserDelegate::Attributes& attributes, const char* key) {
    const auto found = attributes.find(key);
    if (found == attributes.end()) return std::nullopt;
    const std::string& value = found->second;
    std::size_t at = 0;
    while (at < value.size() && (value[at] == ' ' || value[at] == '\t' || value[at] == '\n')) ++at;
    // from_chars() takes a minus sign but no plus, so "+12.5" has to lose its sign here to read as
    // 12.5.
    if (at < value.size() && value[at] == '+') ++at;
    double read = 0;
    const auto [end, error] = std::from_chars(value.data() + at, value.data() + value.size(), read);
    // Text after the number is ignored: "520 m" reads as 520, while an empty or non-numeric value
    // gives nothing.
    if (error != std::errc() || end == value.data() + at) return std::nullopt;
    const auto single = static_cast<float>(read);
    // from_chars() accepts "inf" and "nan" as numbers, so they have to be turned away here.
    if (!std::isfinite(read) || !std::isfinite(single)) return std::nullopt;
    return single;
}

void fill(StationInfo& station, const pf::XMLParserDelegate::Attributes& attributes) {
    station.setTitle(text(attributes, "name"));
    station.setLatitude(number(attributes, "lat"));
    station.setLongitude(number(attributes, "lon"));
    station.setElevation(number(attributes, "elev"));
}

}  // namespace

OVCityInfoParser::OVCityInfoParser(std::optional<pf::LocationCoordinate2D> place) : place_(place) {}

bool OVCityInfoParser::parseData(const pf::Data& data) {
    pf::XMLParser parser(data);
    parser.setShouldProcessNamespaces(false);
    const bool read = parser.parse(*this);
    // Done after a failed parse too, so stations read before the error still get their distance.
    measureDistances();
    return read;
}

void OVCityInfoParser::didStartElement(pf::XMLParser&, const std::string& elementName, const std::string&,
                                       const std::string&, const Attributes& attributes) {
    if (elementName == "city") return fill(*cityInfo_, attributes);
    if (elementName != "obs" && elementName != "mos") return;
    auto station = std::make_shared<StationInfo>();
    fill(*station, attributes);
    if (elementName == "obs") {
        cityInfo_->setObsStation(std::move(station));
    } else {
        cityInfo_->setMosStation(std::move(station));
    }
}

void OVCityInfoParser::measureDistances() {
    std::optional<pf::LocationCoordinate2D> from = place_;
    // The feed's own position wins over the one asked for; with neither, both distances are set to
    // no value.
    if (cityInfo_->hasCoordinate()) from = cityInfo_->coordinate();
    const auto measured = [&](const std::shared_ptr<StationInfo>& station) -> std::optional<double> {
        if (!from || !station || !station->hasCoordinate()) return std::nullopt;
        const pf::LocationCoordinate2D to = station->coordinate();
        const double km = vbase::MeteoMapping::distanceFromPoint({from->latitude, from->longitude},
                                                                  {to.latitude, to.longitude});
        return std::isfinite(km) ? std::optional<double>(km) : std::nullopt;
    };
    cityInfo_->setObsDistance(measured(cityInfo_->obsStation()));
    cityInfo_->setMosDistance(measured(cityInfo_->mosStation()));
}

}  // namespace app
