/*
 * Turns the attributes of one XML element into menu objects and configuration values. The text
 * reading is the base: number wraps it, and the float, integer and boolean readings go through
 * number, so a single lookup decides what counts as missing. The builders keep no state and return
 * a new object on each call; nesting the objects and setting fields particular to one feed is left
 * to the caller.
 */
#include "VeltranoBaseFramework/maps/menu/MapMenuElements.h"

namespace vbase {

// An attribute that is present but empty gives an empty string, which callers can tell from the
// nullopt of a missing one.
std::optional<std::string> MapMenuElements::text(const Attributes& attributes, const char* name) {
    const auto it = attributes.find(name);
    if (it == attributes.end()) return std::nullopt;
    return it->second;
}

std::optional<MenuNumber> MapMenuElements::number(const Attributes& attributes, const char* name) {
    std::optional<std::string> value = text(attributes, name);
    if (!value) return std::nullopt;
    return MenuNumber(std::move(*value));
}

float MapMenuElements::floatReading(const Attributes& attributes, const char* name) {
    return floatValue(number(attributes, name));
}

std::int32_t MapMenuElements::intReading(const Attributes& attributes, const char* name) {
    return intValue(number(attributes, name));
}

bool MapMenuElements::boolReading(const Attributes& attributes, const char* name) {
    return boolValue(number(attributes, name));
}

// The group's id is not read here, so a caller that needs it sets it afterwards, as
// MapMenuFeedParser::startGroup does.
std::shared_ptr<MapGroupDescriptor> MapMenuElements::group(const Attributes& attributes,
                                                           const std::string* iconBaseURL) {
    auto group = std::make_shared<MapGroupDescriptor>();
    group->setName(text(attributes, "name"));
    group->setGroupType(number(attributes, "groupType"));
    group->setPrefix(text(attributes, "prefix"));
    group->setIconImg(text(attributes, "iconImg"));
    group->setDesc(text(attributes, "description"));
    group->setMoreInfo(text(attributes, "moreInfo"));
    // Copies the text, so the group does not depend on how long the configuration lives.
    if (iconBaseURL) group->setIconImgBaseURL(*iconBaseURL);
    return group;
}

std::shared_ptr<MapParameterDescriptor> MapMenuElements::layer(const Attributes& attributes) {
    auto layer = std::make_shared<MapParameterDescriptor>();
    layer->setParamID(text(attributes, "id"));
    layer->setName(text(attributes, "name"));
    layer->setDesc(text(attributes, "description"));
    layer->setTransparent(number(attributes, "transparent"));
    layer->setBaseURL(text(attributes, "baseURL"));
    layer->setPattern(text(attributes, "pattern"));
    // The test is for presence, not for content: an empty dateFormat attribute still replaces the
    // default.
    if (auto dateFormat = text(attributes, "dateFormat")) layer->setDateFormat(std::move(dateFormat));
    layer->setPreview(boolReading(attributes, "preview"));
    layer->setOpacity(floatReading(attributes, "opacity"));
    layer->setLegend(text(attributes, "legend"));
    layer->setForecast(boolReading(attributes, "forecast"));
    return layer;
}

std::shared_ptr<MapArea> MapMenuElements::area(const Attributes& attributes) {
    auto area = std::make_shared<MapArea>();
    area->setName(text(attributes, "name"));
    // The zoom limits stay optional, so a missing one reaches the area as absent and not as 0,
    // unlike the coordinates in boundingRect.
    area->setMinZoom(number(attributes, "minZoom"));
    area->setMaxZoom(number(attributes, "maxZoom"));
    return area;
}

std::shared_ptr<BoundingRect> MapMenuElements::boundingRect(const Attributes& attributes) {
    auto rect = std::make_shared<BoundingRect>();
    rect->setLatitude1(floatReading(attributes, "latitude1"));
    rect->setLongitude1(floatReading(attributes, "longitude1"));
    rect->setLatitude2(floatReading(attributes, "latitude2"));
    rect->setLongitude2(floatReading(attributes, "longitude2"));
    return rect;
}

pf::Dictionary MapMenuElements::config(const Attributes& attributes) {
    pf::Dictionary config;
    for (const auto& [name, value] : attributes) config.emplace(name, value);
    return config;
}

// The pointer leads into the dictionary itself, so use it before the configuration is changed or
// replaced. Null stands alike for no configuration, no such member and a member that is not text.
const std::string* MapMenuElements::configText(const std::optional<pf::Dictionary>& config, const char* name) {
    if (!config) return nullptr;
    const pf::Value* value = pf::find(*config, name);
    return value ? value->string() : nullptr;
}

}  // namespace vbase
