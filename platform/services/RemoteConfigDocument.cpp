/*
 * Turns the service's JSON answer into a dictionary of plain values, or into an error that says
 * what is wrong with it.
 */
#include "platform/services/RemoteConfigDocument.h"

#include "platform/foundation/JSON.h"
#include "platform/services/RemoteConfig.h"

namespace pf {

namespace {

bool isEntryValue(const Value& value) {
    return value.string() || value.isNumber() || value.type() == Value::Type::Bool;
}

}  // namespace

std::optional<Dictionary> RemoteConfigDocument::parse(std::span<const std::uint8_t> bytes, Error* error) {
    auto fail = [error](std::string why) -> std::optional<Dictionary> {
        if (error) *error = Error::withDescription(RemoteConfig::kErrorDomain, RemoteConfig::kInvalidDocument, std::move(why));
        return std::nullopt;
    };
    Error parseError;
    const auto document = JSON::parse(bytes, &parseError);
    if (!document) return fail("the answer is no JSON: " + parseError.localizedDescription());
    // Other members of the document are ignored. An empty "entries" object is accepted and gives
    // an empty dictionary.
    const Dictionary* entries = (*document)["entries"].dictionary();
    if (!entries) return fail("the document has no \"entries\" object");
    for (const auto& [key, value] : *entries) {
        // One unsuitable entry, such as a nested object, refuses the whole document, so a caller
        // does not get part of a configuration.
        if (!isEntryValue(value)) return fail("the entry \"" + key + "\" is no text, number or boolean");
    }
    if (error) *error = Error();
    return *entries;
}

}  // namespace pf
