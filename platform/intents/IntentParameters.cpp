#include "platform/intents/IntentParameters.h"

namespace pf {

IntentParameters::IntentParameters(KeyedUnarchiver& coder) {
    // Anything but a dictionary is no parameter set: read as none rather than failing the intent.
    const Value decoded = coder.decodeObjectForKey(kArchiveKey);
    if (const Dictionary* values = decoded.dictionary()) values_ = *values;
}

Value IntentParameters::value(std::string_view name) const {
    auto found = values_.find(std::string(name));
    return found == values_.end() ? Value() : found->second;
}

void IntentParameters::setValue(std::string_view name, Value value) {
    if (value.isNull()) {
        values_.erase(std::string(name));
        return;
    }
    values_[std::string(name)] = std::move(value);
}

void IntentParameters::encode(KeyedArchiver& coder) const { coder.encodeObject(Value(values_), kArchiveKey); }

}  // namespace pf
