/*
 * Keeps the widget's two settings in the intent's parameters and carries the whole intent through
 * a keyed archive. Getters read their key afresh on each call and setters write it, an empty
 * pf::Value standing for "not set", so this class holds no copy that could drift. Archiving wraps
 * a copy of the intent as the root object, and reading back checks the root's class before copying
 * it out.
 */
#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntent.h"

#include "platform/intents/PlacemarkObject.h"

namespace widget {

std::optional<pf::Placemark> SearchLocationIntent::location() const {
    auto placemark = parameters().object<pf::PlacemarkObject>(kLocationKey);
    if (!placemark) return std::nullopt;
    return placemark->placemark();
}

void SearchLocationIntent::setLocation(std::optional<pf::Placemark> placemark) {
    if (!placemark) return parameters().setValue(kLocationKey, pf::Value());
    parameters().setValue(kLocationKey, pf::Value(std::make_shared<pf::PlacemarkObject>(std::move(*placemark))));
}

std::optional<bool> SearchLocationIntent::followmylocation() const {
    const pf::Value value = parameters().value(kFollowMyLocationKey);
    if (auto flag = value.boolValue()) return flag;
    // A flag held as a number also counts: 0 reads as false, 1 or -3 as true.
    if (auto number = value.numberValue()) return *number != 0;
    return std::nullopt;
}

void SearchLocationIntent::setFollowmylocation(std::optional<bool> follow) {
    parameters().setValue(kFollowMyLocationKey, follow ? pf::Value(*follow) : pf::Value());
}

std::optional<pf::Data> SearchLocationIntent::archived(pf::Error* error) const {
    return pf::KeyedArchiver::archivedDataWithRootObject(pf::Value(std::make_shared<SearchLocationIntent>(*this)), error);
}

std::optional<SearchLocationIntent> SearchLocationIntent::unarchived(std::span<const std::uint8_t> data, pf::Error* error) {
    const pf::KeyedUnarchiver::AllowedClasses allowed = {pf::KeyedUnarchiver::allowedClass<SearchLocationIntent>(),
                                                         pf::KeyedUnarchiver::allowedClass<pf::PlacemarkObject>()};
    auto root = pf::KeyedUnarchiver::unarchivedObjectOfClasses(allowed, data, error);
    if (!root) return std::nullopt;
    const pf::ObjectPtr* object = root->object();
    // The allowed list admits a placemark too, so this cast is what turns away an archive whose
    // root is one.
    auto intent = object ? std::dynamic_pointer_cast<SearchLocationIntent>(*object) : nullptr;
    if (!intent) {
        if (error) *error = pf::Error(pf::KeyedArchiver::kErrorDomain, pf::KeyedArchiver::kClassNotAllowedError, {});
        return std::nullopt;
    }
    return *intent;
}

}  // namespace widget
