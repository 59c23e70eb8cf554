/*
 * Gives typed access to a place whose values sit in the base object's parameter store under string
 * keys. The class has no data members of its own, so getters and setters meet only through those
 * keys, and a getter must use exactly the text its setter uses. Unarchiving is left wholly to the
 * base class.
 */
#pragma once

#include <optional>
#include <string>

#include "platform/intents/IntentObject.h"

namespace widget {

// The custom place object the intent definition declares; its values live in the parameters.
class IntentLocation : public pf::IntentObject {
public:
    static constexpr const char* kClassName = "IntentLocation";
    static bool supportsSecureCoding() { return true; }

    IntentLocation(std::optional<std::string> identifier, std::string display,
                   std::optional<std::string> pronunciationHint = std::nullopt)
        : pf::IntentObject(std::move(identifier), std::move(display), std::move(pronunciationHint)) {}
    explicit IntentLocation(pf::KeyedUnarchiver& coder) : pf::IntentObject(coder) {}

    // None when the stored value does not read as a number, so callers must handle a place without
    // coordinates.
    std::optional<double> latitude() const { return parameters().value("latitude").numberValue(); }
    // Passing none stores a default-made value under the key; a present 0 is stored as a number
    // and stays distinct.
    void setLatitude(std::optional<double> v) { parameters().setValue("latitude", v ? pf::Value(*v) : pf::Value()); }
    std::optional<double> longitude() const { return parameters().value("longitude").numberValue(); }
    void setLongitude(std::optional<double> v) { parameters().setValue("longitude", v ? pf::Value(*v) : pf::Value()); }
    std::optional<std::string> locationName() const { return parameters().value("locationName").stringValue(); }
    void setLocationName(std::optional<std::string> v) {
        parameters().setValue("locationName", v ? pf::Value(*v) : pf::Value());
    }
    std::optional<std::string> countryName() const { return parameters().value("countryName").stringValue(); }
    void setCountryName(std::optional<std::string> v) {
        parameters().setValue("countryName", v ? pf::Value(*v) : pf::Value());
    }

    std::string className() const override { return kClassName; }
};

}  // namespace widget
