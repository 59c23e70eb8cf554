/*
 * Turns a warning's texts and numbers into two keyed forms: a plain dictionary and an archive,
 * which the decoding constructor reads back. Both writers go through small overloads that skip
 * absent values. The warnId is stored as "type" in the dictionary but as "warnId" in the archive,
 * so the two forms are not interchangeable.
 */
#include "VeltranoBaseFramework/data/warnings/OVWarnInfoDescriptor.h"

#include "platform/foundation/KeyedArchiver.h"

namespace vbase {

namespace {

constexpr const char* kLongDescriptionKey = "longDescription";
constexpr const char* kTitleKey = "title";
constexpr const char* kExtendedTitleKey = "extendedTitle";
constexpr const char* kWarnIdKey = "warnId";
constexpr const char* kSeverityKey = "severity";
constexpr const char* kTypeKey = "type";

// No key is written for an absent text, while an empty string is still written, so the two stay
// distinguishable.
void put(pf::Dictionary& dict, const char* key, const std::optional<std::string>& text) {
    if (text) dict.insert_or_assign(key, *text);
}

void put(pf::Dictionary& dict, const char* key, const std::optional<Number>& number) {
    if (number) dict.insert_or_assign(key, number->toValue());
}

void encode(pf::KeyedArchiver& coder, const char* key, const std::optional<std::string>& text) {
    if (text) coder.encodeObject(*text, key);
}

void encode(pf::KeyedArchiver& coder, const char* key, const std::optional<Number>& number) {
    if (number) coder.encodeObject(number->toValue(), key);
}

}  // namespace

// Must look up the same keys encodeWithCoder writes; renaming one also cuts off archives already
// stored.
OVWarnInfoDescriptor::OVWarnInfoDescriptor(pf::KeyedUnarchiver& coder)
    : warnId_(Number::fromValue(coder.decodeObjectForKey(kWarnIdKey))),
      severity_(Number::fromValue(coder.decodeObjectForKey(kSeverityKey))),
      title_(coder.decodeObjectForKey(kTitleKey).stringValue()),
      extendedTitle_(coder.decodeObjectForKey(kExtendedTitleKey).stringValue()),
      longDescription_(coder.decodeObjectForKey(kLongDescriptionKey).stringValue()) {}

pf::Dictionary OVWarnInfoDescriptor::asDict() const {
    pf::Dictionary dict;
    put(dict, kLongDescriptionKey, longDescription_);
    put(dict, kTitleKey, title_);
    put(dict, kExtendedTitleKey, extendedTitle_);
    // The warnId goes out as "type": warnId 3 with severity 2 and no texts gives just "type" 3 and
    // "severity" 2.
    put(dict, kTypeKey, warnId_);
    put(dict, kSeverityKey, severity_);
    return dict;
}

void OVWarnInfoDescriptor::encodeWithCoder(pf::KeyedArchiver& coder) const {
    encode(coder, kLongDescriptionKey, longDescription_);
    encode(coder, kTitleKey, title_);
    encode(coder, kExtendedTitleKey, extendedTitle_);
    encode(coder, kWarnIdKey, warnId_);
    encode(coder, kSeverityKey, severity_);
}

}  // namespace vbase
