/*
 * Moves a city label's values between its fields, a dictionary and a keyed archive. The dictionary
 * can hold all of them, while the archive holds only the level, the coordinates and the name, so
 * the uid, the timezone and the location type do not survive archiving. Two labels are compared by
 * uid alone.
 */
#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"

#include "VeltranoBaseFramework/maps/menu/MenuNumber.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

std::optional<Number> numberFor(const pf::Dictionary& dict, std::string_view key) {
    const pf::Value* value = pf::find(dict, key);
    return value ? Number::fromValue(*value) : std::nullopt;
}

std::optional<std::string> textFor(const pf::Dictionary& dict, std::string_view key) {
    const pf::Value* value = pf::find(dict, key);
    return value ? value->stringValue() : std::nullopt;
}

// The rank may come as a number or as its text.
std::int32_t rankFor(const pf::Dictionary& dict) {
    const pf::Value* value = pf::find(dict, "level");
    return value ? intValue(MenuNumber::fromValue(*value)) : 0;
}

// A null value leaves its key out and is logged, so the dictionary has no null under a required
// key and the label is still written.
void putRequired(pf::Dictionary& dict, const char* key, pf::Value value) {
    if (value.isNull()) {
        pf::Log::write(std::string("OVMapCityAnnotation: a city label without ") + key + " is written without it");
        return;
    }
    dict.emplace(key, std::move(value));
}

// Turns an absent number into a null value, the form that putRequired takes as missing.
pf::Value valueOf(const std::optional<Number>& number) { return number ? number->toValue() : pf::Value(); }

}  // namespace

// Keys and kinds must match encodeWithCoder: the level is a 32-bit integer, the rest are objects.
OVMapCityAnnotation::OVMapCityAnnotation(pf::KeyedUnarchiver& coder)
    : level_(coder.decodeInt32ForKey("level")),
      longitude_(Number::fromValue(coder.decodeObjectForKey("longitude"))),
      latitude_(Number::fromValue(coder.decodeObjectForKey("latitude"))),
      name_(coder.decodeObjectForKey("name").stringValue()) {}

// Keeps the number and its integer copy in step. Equality reads only the copy, so setting uid_
// alone would leave comparisons on the old value; no uid gives 0.
void OVMapCityAnnotation::setUid(std::optional<Number> uid) {
    uid_ = uid;
    iUid_ = uid ? uid->intValue() : 0;
}

// Name and position play no part, so a moved or renamed label still equals its earlier self. An
// object of another type is never equal.
bool OVMapCityAnnotation::isEqual(const pf::Object& other) const {
    const auto* label = dynamic_cast<const OVMapCityAnnotation*>(&other);
    return label && label->iUid_ == iUid_;
}

pf::Dictionary OVMapCityAnnotation::asDict() const {
    pf::Dictionary dict;
    // A uid below 1 is left out: 7 is written, 0 is not.
    if (uid_ && uid_->integerValue() >= 1) dict.emplace("uid", uid_->toValue());
    putRequired(dict, "latitude", valueOf(latitude_));
    putRequired(dict, "longitude", valueOf(longitude_));
    putRequired(dict, "name", name_ ? pf::Value(*name_) : pf::Value());
    dict.emplace("level", pf::Value(level_));
    if (timezone_) dict.emplace("timezone", *timezone_);
    if (locationType_) dict.emplace("locationType", locationType_->toValue());
    return dict;
}

// Replaces every field rather than merging: a dictionary without a timezone clears the one held
// before, and one without a level sets it to 0.
void OVMapCityAnnotation::setDictValues(const pf::Dictionary& dict) {
    setUid(numberFor(dict, "uid"));
    longitude_ = numberFor(dict, "longitude");
    latitude_ = numberFor(dict, "latitude");
    name_ = textFor(dict, "name");
    level_ = rankFor(dict);
    timezone_ = textFor(dict, "timezone");
    locationType_ = numberFor(dict, "locationType");
}

// Absent coordinates and names are handed over as null values under their keys, not skipped as in
// asDict.
void OVMapCityAnnotation::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeObject(valueOf(longitude_), "longitude");
    coder.encodeObject(valueOf(latitude_), "latitude");
    coder.encodeInt32(level_, "level");
    coder.encodeObject(name_ ? pf::Value(*name_) : pf::Value(), "name");
}

}  // namespace vbase
