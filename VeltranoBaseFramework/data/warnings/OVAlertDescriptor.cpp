/*
 * Builds a warning from a feed dictionary or an archive, and writes its type, severity, start and
 * end back out as a dictionary, archive or copy. Those four fields are the lasting state; the
 * texts are a cache filled from the weakly held delegate, at once when built from a dictionary and
 * otherwise when a text is read while empty. The delegate is handed the descriptor itself, so the
 * fields must be set before the texts are asked for.
 */
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"

#include "VeltranoBaseFramework/data/extensions/FullTimestamp.h"
#include "VeltranoBaseFramework/data/protocols/OVAlertDescriptorDelegate.h"
#include "VeltranoBaseFramework/data/extensions/TextIntValue.h"
#include "VeltranoBaseFramework/data/protocols/WeakDelegate.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

// The feed dictionary, asDict and the archive share these keys, so renaming one also makes
// archives already written unreadable for that field.
constexpr const char* kTypeKey = "type";
constexpr const char* kSeverityKey = "severity";
constexpr const char* kStartKey = "start";
constexpr const char* kEndKey = "end";

// A number, or the integer reading of a text; 0 for anything else, an absent value included.
Number integerOf(const pf::Value& value) {
    if (const std::string* text = value.string()) return Number(textIntValue(*text));
    if (auto number = Number::fromValue(value)) return Number(number->intValue());
    return Number(0);
}

// The view borrows the text held by `value` and must not outlive it; anything but a text gives
// none.
std::optional<std::string_view> textOf(const pf::Value& value) {
    if (const std::string* text = value.string()) return std::string_view(*text);
    return std::nullopt;
}

std::optional<std::string> answerText(const pf::Dictionary& answer, const char* key) {
    const pf::Value* value = pf::find(answer, key);
    if (!value) return std::nullopt;
    return value->stringValue();
}

// An empty text counts like an absent one, so filled() asks the delegate again for either.
bool isEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

void put(pf::Dictionary& dict, const char* key, const std::optional<Number>& number) {
    if (number) dict.insert_or_assign(key, number->toValue());
}

void put(pf::Dictionary& dict, const char* key, const std::optional<pf::Date>& date) {
    if (date) dict.insert_or_assign(key, pf::Value(*date));
}

}  // namespace

// The delegate is not archived either, so a decoded warning has no texts until setDelegate is
// called and one is read.
OVAlertDescriptor::OVAlertDescriptor(pf::KeyedUnarchiver& coder)
    : type_(Number::fromValue(coder.decodeObjectForKey(kTypeKey))),
      severity_(Number::fromValue(coder.decodeObjectForKey(kSeverityKey))),
      startDTG_(coder.decodeObjectForKey(kStartKey).dateValue()),
      endDTG_(coder.decodeObjectForKey(kEndKey).dateValue()) {}

std::shared_ptr<OVAlertDescriptor> OVAlertDescriptor::initWithDictionary(const pf::Dictionary& dict,
                                                                        std::weak_ptr<pf::Object> delegate) {
    const pf::Value value(dict);
    // Both times are parsed before anything is built, so one refused time drops the whole warning.
    // The `refused` flag decides, not the date: a date that is empty without being refused is
    // stored as empty.
    const auto start = FullTimestamp::safeParseFullTimestamp(textOf(value[kStartKey]));
    const auto end = FullTimestamp::safeParseFullTimestamp(textOf(value[kEndKey]));
    if (start.refused || end.refused) {
        pf::Log::write("Warning refused: its start or end is no timestamp");
        return nullptr;
    }
    auto descriptor = std::make_shared<OVAlertDescriptor>();
    descriptor->type_ = integerOf(value[kTypeKey]);
    descriptor->severity_ = integerOf(value[kSeverityKey]);
    descriptor->startDTG_ = start.date;
    descriptor->endDTG_ = end.date;
    descriptor->delegate_ = std::move(delegate);
    // Has to come last, since the delegate reads the fields set above. Without a usable delegate
    // the warning is still returned, only without texts.
    descriptor->populateFieldsFromDefinitions();
    return descriptor;
}

// Does not call the delegate; the twin asks it when one of its own texts is first read.
std::shared_ptr<OVAlertDescriptor> OVAlertDescriptor::copy() const {
    auto twin = std::make_shared<OVAlertDescriptor>();
    twin->type_ = type_;
    twin->severity_ = severity_;
    twin->startDTG_ = startDTG_;
    twin->endDTG_ = endDTG_;
    twin->delegate_ = delegate_;
    return twin;
}

pf::Dictionary OVAlertDescriptor::asDict() const {
    pf::Dictionary dict;
    put(dict, kTypeKey, type_);
    put(dict, kSeverityKey, severity_);
    put(dict, kStartKey, startDTG_);
    put(dict, kEndKey, endDTG_);
    return dict;
}

std::optional<std::string> OVAlertDescriptor::title() { return filled(&OVAlertDescriptor::title_); }

std::optional<std::string> OVAlertDescriptor::alertText() { return filled(&OVAlertDescriptor::alertText_); }

std::optional<std::string> OVAlertDescriptor::imageSrc() { return filled(&OVAlertDescriptor::imageSrc_); }

// The member pointer lets the three getters share one rule. A text that is already filled is not
// refreshed when setType or setSeverity changes the warning; call populateFieldsFromDefinitions
// for that. A text the delegate leaves empty is asked for again at each read.
std::optional<std::string> OVAlertDescriptor::filled(std::optional<std::string> OVAlertDescriptor::*text) {
    if (isEmpty(this->*text)) populateFieldsFromDefinitions();
    return this->*text;
}

void OVAlertDescriptor::populateFieldsFromDefinitions() {
    const auto source = delegateAs<OVAlertDescriptorDelegate>(delegate_);
    // Without a conforming delegate the texts already held stay as they are.
    if (!source) return;
    const pf::Dictionary answer = source->configForDescriptor(*this);
    // All four are replaced together, so filling an empty image source also renews the title, and
    // a key the answer lacks clears its text.
    title_ = answerText(answer, "title");
    alertText_ = answerText(answer, "description");
    imageSrc_ = answerText(answer, "imageSrc");
    extendedTitle_ = answerText(answer, "extendedTitle");
}

std::string OVAlertDescriptor::description() const {
    // Absent fields become empty values, so each placeholder in the format still has its argument.
    const auto number = [](const std::optional<Number>& n) { return n ? n->toValue() : pf::Value(); };
    const auto date = [](const std::optional<pf::Date>& d) { return d ? pf::Value(*d) : pf::Value(); };
    return pf::format("%@ %@, type %@, severity %@, start %@, end %@", pf::Object::description(), title_,
                      number(type_), number(severity_), date(startDTG_), date(endDTG_));
}

void OVAlertDescriptor::encodeWithCoder(pf::KeyedArchiver& coder) const {
    if (type_) coder.encodeObject(type_->toValue(), kTypeKey);
    if (severity_) coder.encodeObject(severity_->toValue(), kSeverityKey);
    if (startDTG_) coder.encodeObject(pf::Value(*startDTG_), kStartKey);
    if (endDTG_) coder.encodeObject(pf::Value(*endDTG_), kEndKey);
}

}  // namespace vbase
