/*
 * Holds the settings of one map layer, carries them to and from a keyed archive and bounds the
 * opacity reading. The decoding constructor and encodeWithCoder share their key names, so a key
 * changed in one must change in the other or the field is lost on reading back. Country codes and
 * the projection are not written, so a decoded layer does not get them back from the archive.
 */
#include "VeltranoBaseFramework/maps/MapParameterDescriptor.h"

#include <algorithm>

#include "VeltranoBaseFramework/maps/MapArchiveValues.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace vbase {

namespace {

std::optional<Number> numberOf(const pf::Value& value) { return Number::fromValue(value); }

}  // namespace

MapParameterDescriptor::MapParameterDescriptor() : dateFormat_(kDefaultDateFormat) {}

// Values are looked up by key, so the order here need not match the order in encodeWithCoder.
MapParameterDescriptor::MapParameterDescriptor(pf::KeyedUnarchiver& coder)
    : preview_(coder.decodeBoolForKey("preview")),
      forecast_(coder.decodeBoolForKey("forecast")),
      opacity_(coder.decodeFloatForKey("opacity")),
      name_(MapArchiveValues::text(coder.decodeObjectForKey("name"))),
      paramID_(MapArchiveValues::text(coder.decodeObjectForKey("paramID"))),
      desc_(MapArchiveValues::text(coder.decodeObjectForKey("desc"))),
      transparent_(MenuNumber::fromValue(coder.decodeObjectForKey("transparent"))),
      baseURL_(MapArchiveValues::text(coder.decodeObjectForKey("baseURL"))),
      pattern_(MapArchiveValues::text(coder.decodeObjectForKey("pattern"))),
      mapArea_(coder.decodeObjectForKey("mapArea").objectAs<MapArea>()),
      legend_(MapArchiveValues::text(coder.decodeObjectForKey("legend"))),
      // An archive without a date format leaves none: the default is not put back.
      dateFormat_(MapArchiveValues::text(coder.decodeObjectForKey("dateFormat"))),
      pressureLevels_(MapArchiveValues::texts(coder.decodeObjectForKey("pressureLevels"))),
      keAlias_(numberOf(coder.decodeObjectForKey("keAlias"))),
      // A value that is no integer reads as 0.
      serviceType_(static_cast<std::uint64_t>(coder.decodeInt64ForKey("serviceType"))) {}

float MapParameterDescriptor::opacity() {
    // Reading can change the field: 0.05 becomes 1.0 and stays so, and an archive written
    // afterwards holds 1.0. A value that is too high is capped only in the answer: 1.5 reads as
    // 1.0 but remains 1.5 in the field.
    if (opacity_ < 0.1f) opacity_ = 1.0f;
    return std::min(opacity_, 1.0f);
}

void MapParameterDescriptor::addCountryCode(std::string code) {
    // The list is created with the first code, so "no countries given" stays distinct from an
    // empty list. Repeated codes are kept.
    if (!countryCodes_) countryCodes_.emplace();
    countryCodes_->push_back(std::move(code));
}

void MapParameterDescriptor::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeObject(MapArchiveValues::fromText(name_), "name");
    coder.encodeObject(MapArchiveValues::fromText(paramID_), "paramID");
    coder.encodeObject(MapArchiveValues::fromText(desc_), "desc");
    coder.encodeObject(transparent_ ? transparent_->toValue() : pf::Value(), "transparent");
    coder.encodeObject(MapArchiveValues::fromText(baseURL_), "baseURL");
    coder.encodeObject(MapArchiveValues::fromText(pattern_), "pattern");
    coder.encodeObject(mapArea_ ? pf::Value(mapArea_) : pf::Value(), "mapArea");
    coder.encodeBool(preview_, "preview");
    coder.encodeObject(MapArchiveValues::fromText(legend_), "legend");
    // The field as stored, not its reading.
    coder.encodeFloat(opacity_, "opacity");
    coder.encodeObject(MapArchiveValues::fromText(dateFormat_), "dateFormat");
    coder.encodeBool(forecast_, "forecast");
    coder.encodeObject(MapArchiveValues::fromTexts(pressureLevels_), "pressureLevels");
    coder.encodeObject(keAlias_ ? keAlias_->toValue() : pf::Value(), "keAlias");
    // The archive takes a signed integer; the constructor casts it back, so a value with the top
    // bit set returns unchanged.
    coder.encodeInt64(static_cast<std::int64_t>(serviceType_), "serviceType");
}

std::string MapParameterDescriptor::description() const {
    return pf::format("%@ name: %@ paramID: %@ desc: %@ baseURL: %@ pattern: %@ pressureLevels: %@ projection: %@",
                      pf::Object::description(), name_, paramID_, desc_, baseURL_, pattern_,
                      MapArchiveValues::fromTexts(pressureLevels_),
                      projection_ ? pf::Value(projection_) : pf::Value());
}

}  // namespace vbase
