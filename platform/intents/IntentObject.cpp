/*
 * Writes an intent object to a keyed archive and restores it from the same keys, so a key changed
 * in one function must change in the other.
 */
#include "platform/intents/IntentObject.h"

namespace pf {

// Without a readable display string the text becomes empty, while the identifier and hint stay
// unset.
IntentObject::IntentObject(KeyedUnarchiver& coder)
    : identifier_(coder.decodeObjectForKey("identifier").stringValue()),
      displayString_(coder.decodeObjectForKey("displayString").stringValue().value_or("")),
      pronunciationHint_(coder.decodeObjectForKey("pronunciationHint").stringValue()),
      parameters_(coder) {}

void IntentObject::encodeWithCoder(KeyedArchiver& coder) const {
    if (identifier_) coder.encodeObject(Value(*identifier_), "identifier");
    coder.encodeObject(Value(displayString_), "displayString");
    if (pronunciationHint_) coder.encodeObject(Value(*pronunciationHint_), "pronunciationHint");
    parameters_.encode(coder);
}

}  // namespace pf
