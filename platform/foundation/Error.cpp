/*
 * Builds errors with a readable text in their user info and turns errors back into text for people
 * and logs.
 */
#include "platform/foundation/Error.h"

namespace pf {

Error Error::withDescription(std::string domain, std::int64_t code, std::string description) {
    return Error(std::move(domain), code, Dictionary{{kLocalizedDescriptionKey, Value(std::move(description))}});
}

std::string Error::localizedDescription() const {
    // A missing entry, or one that is not a string, falls through to the domain and code.
    if (const Value* v = find(userInfo_, kLocalizedDescriptionKey))
        if (const std::string* s = v->string()) return *s;
    return domain_ + " error " + std::to_string(code_);
}

std::string Error::description() const {
    return "Error Domain=" + domain_ + " Code=" + std::to_string(code_) + " \"" + localizedDescription() + "\"";
}

}  // namespace pf
