#pragma once

#include <optional>
#include <span>

#include "platform/intents/Intent.h"
#include "platform/location/Placemark.h"

namespace widget {

// The widget's configuration: the place the user chose, or to follow the device.
class SearchLocationIntent : public pf::Intent {
public:
    static constexpr const char* kClassName = "SearchLocationIntent";
    static constexpr const char* kLocationKey = "location";
    static constexpr const char* kFollowMyLocationKey = "followmylocation";
    static bool supportsSecureCoding() { return true; }

    SearchLocationIntent() = default;
    explicit SearchLocationIntent(pf::KeyedUnarchiver& coder) : pf::Intent(coder) {}

    std::optional<pf::Placemark> location() const;
    void setLocation(std::optional<pf::Placemark> placemark);
    // Absent unless set; readers count absent as false.
    std::optional<bool> followmylocation() const;
    void setFollowmylocation(std::optional<bool> follow);

    std::string className() const override { return kClassName; }

    // A keyed archive of the intent, and the intent read back from one (the intent and placemark
    // classes only); none, with `error` set, for a damaged archive or another class.
    std::optional<pf::Data> archived(pf::Error* error = nullptr) const;
    static std::optional<SearchLocationIntent> unarchived(std::span<const std::uint8_t> data, pf::Error* error = nullptr);
};

}  // namespace widget
