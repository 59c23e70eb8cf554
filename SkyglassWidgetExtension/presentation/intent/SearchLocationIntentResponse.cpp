/*
 * Writes a response to a keyed archive as its root object and reads it back by value. Reading
 * fails in two ways: the unarchiver yields no root, or the root is some other class.
 */
#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntentResponse.h"

#include "platform/intents/PlacemarkObject.h"

namespace widget {

std::optional<pf::Data> SearchLocationIntentResponse::archived(pf::Error* error) const {
    return pf::KeyedArchiver::archivedDataWithRootObject(pf::Value(std::make_shared<SearchLocationIntentResponse>(*this)),
                                                         error);
}

std::optional<SearchLocationIntentResponse> SearchLocationIntentResponse::unarchived(std::span<const std::uint8_t> data,
                                                                                     pf::Error* error) {
    const pf::KeyedUnarchiver::AllowedClasses allowed = {
        pf::KeyedUnarchiver::allowedClass<SearchLocationIntentResponse>(),
        pf::KeyedUnarchiver::allowedClass<pf::PlacemarkObject>()};
    auto root = pf::KeyedUnarchiver::unarchivedObjectOfClasses(allowed, data, error);
    if (!root) return std::nullopt;
    const pf::ObjectPtr* object = root->object();
    // A placemark is permitted by the list above, yet as the root it fails this cast and is
    // reported as a class that is not allowed.
    auto response = object ? std::dynamic_pointer_cast<SearchLocationIntentResponse>(*object) : nullptr;
    if (!response) {
        // Callers may pass no error pointer; they then see only the empty result.
        if (error) *error = pf::Error(pf::KeyedArchiver::kErrorDomain, pf::KeyedArchiver::kClassNotAllowedError, {});
        return std::nullopt;
    }
    return *response;
}

}  // namespace widget
