/*
 * Fills the address pattern of a map layer and moves the layer's fields into and out of an
 * archive. Both public fill methods end in `fillPattern`, which formats ten values from the
 * request and substitutes them one after another in a copy of the stored pattern. The date
 * formatter and the compiled placeholders are made on first use and kept in `fill_`; their helpers
 * rely on the mutex that `fillPattern` holds. The archive constructor and `encodeWithCoder` are
 * tied together by their key strings.
 */
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"

#include <algorithm>

#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapArchiveValues.h"
#include "VeltranoBaseFramework/maps/menu/MapPlaceholderPattern.h"
#include "VeltranoBaseFramework/maps/tiles/MapTileGeometry.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace vbase {

namespace {

std::optional<Number> numberOf(const pf::Value& value) { return Number::fromValue(value); }

// In the order they are filled; the first six are the tile kind's.
constexpr std::array<const char*, 10> kPlaceholderNames = {
    "dtg", "lvl", "col", "row", "pressurelevel", "filename", "minLon", "minLat", "maxLon", "maxLat"};
// Must equal the number of names before "minLon". An index means the same placeholder in the name
// list, in the values of `fillPattern` and in `fill_.placeholders`, so all three change together.
constexpr std::size_t kTilePlaceholderCount = 6;

// Five decimals: 7.5 gives "7.50000".
std::string degrees(double value) { return pf::format("%2.5f", value); }

}  // namespace

MapParameterDescriptor::MapParameterDescriptor() : dateFormat_(kDefaultDateFormat) {}

// Defined here because the header only forward-declares the formatter and placeholder types, and
// `unique_ptr` needs them complete to delete them.
MapParameterDescriptor::~MapParameterDescriptor() = default;

MapParameterDescriptor::FillState::FillState() = default;
MapParameterDescriptor::FillState::~FillState() = default;
// A mutex and unique pointers cannot be copied, so nothing is taken from the source; an implicit
// copy constructor would be deleted.
MapParameterDescriptor::FillState::FillState(const FillState&) {}
MapParameterDescriptor::FillState& MapParameterDescriptor::FillState::operator=(const FillState&) { return *this; }

// Fields are found by key, so the order of reading need not match that of writing, but each key
// must match the one in `encodeWithCoder`.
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
    // A stored 0.05 becomes 1.0 for good, so an archive made after this call differs from one made
    // before. The upper limit touches the result only: a stored 2.5 reads as 1.0 and remains 2.5.
    if (opacity_ < 0.1f) opacity_ = 1.0f;
    return std::min(opacity_, 1.0f);
}

void MapParameterDescriptor::addCountryCode(std::string code) {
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
    coder.encodeInt64(static_cast<std::int64_t>(serviceType_), "serviceType");
}

std::optional<std::string> MapParameterDescriptor::patternWithImageDescriptor(const KEImageDescriptor& request) {
    return fillPattern(request, serviceType_ == kBoundingBoxServiceType);
}

std::optional<std::string> MapParameterDescriptor::wmsPatternWithImageDescriptor(
    const KEImageDescriptor& request) {
    // Ignores `serviceType_`, so a tile layer also gets `$minLon` to `$maxLat` filled here, which
    // `patternWithImageDescriptor` would leave as text.
    return fillPattern(request, true);
}

const pf::DateFormatter& MapParameterDescriptor::dateFormatter() {
    if (!fill_.dateFormatter) {
        auto formatter = std::make_unique<pf::DateFormatter>();
        // A fixed locale and GMT make the same instant give the same text whatever the device's
        // settings.
        formatter->setLocale(pf::Locale("en_US_POSIX"));
        formatter->setTimeZone(pf::TimeZone::forSecondsFromGMT(0));
        formatter->setDateFormat(dateFormat_.value_or(""));
        formatter->setAMSymbol("");
        formatter->setPMSymbol("");
        fill_.dateFormatter = std::move(formatter);
    }
    return *fill_.dateFormatter;
}

const MapPlaceholderPattern* MapParameterDescriptor::placeholder(std::size_t index) {
    if (!fill_.placeholders[index]) {
        // A failed compile leaves the slot null: the current fill skips this placeholder and the
        // next one tries again.
        fill_.placeholders[index] = MapPlaceholderPattern::compile(kPlaceholderNames[index]);
    }
    return fill_.placeholders[index].get();
}

std::optional<std::string> MapParameterDescriptor::fillPattern(const KEImageDescriptor& request, bool boundingBox) {
    // Guards the lazily made members only; the layer's setters take no lock, so fields must not
    // change during a fill.
    const std::lock_guard lock(fill_.mutex);
    const pf::DateFormatter& formatter = dateFormatter();
    if (!pattern_) {
        return std::nullopt;
    }
    // The tile's edges: float column, row and level as the map screen computes them.
    const float col = static_cast<float>(request.col());
    const float row = static_cast<float>(request.row());
    const float zoom = static_cast<float>(request.zoomLevel());
    // In the order of `kPlaceholderNames`. The minimum latitude is taken at row + 1 and the
    // maximum at row, as row numbers grow southward.
    const std::array<std::optional<std::string>, 10> values = {
        request.dtg() ? std::optional(formatter.stringFromDate(*request.dtg())) : std::nullopt,
        pf::format("%ld", request.zoomLevel()),
        pf::format("%04ld", request.col()),
        pf::format("%04ld", request.row()),
        pf::format("%d", request.pressureLevel()),
        request.filename(),
        degrees(MapTileGeometry::longitudeForX(col, zoom)),
        degrees(MapTileGeometry::latitudeForY(row + 1.0f, zoom)),
        degrees(MapTileGeometry::longitudeForX(col + 1.0f, zoom)),
        degrees(MapTileGeometry::latitudeForY(row, zoom)),
    };
    // With "$lvl/$col/$row.png", level 5, column 17 and row 9 the result is "5/0017/0009.png";
    // numbers of more than four digits are not cut.
    std::string text = *pattern_;
    const std::size_t count = boundingBox ? kPlaceholderNames.size() : kTilePlaceholderCount;
    for (std::size_t i = 0; i < count; ++i) {
        const MapPlaceholderPattern* pattern = placeholder(i);
        if (!pattern || !values[i]) {
            continue;
        }
        pattern->replaceAll(text, *values[i]);
    }
    return text;
}

std::string MapParameterDescriptor::description() const {
    return pf::format("%@ name: %@ paramID: %@ desc: %@ baseURL: %@ pattern: %@ pressureLevels: %@ projection: %@",
                      pf::Object::description(), name_, paramID_, desc_, baseURL_, pattern_,
                      MapArchiveValues::fromTexts(pressureLevels_),
                      projection_ ? pf::Value(projection_) : pf::Value());
}

}  // namespace vbase
