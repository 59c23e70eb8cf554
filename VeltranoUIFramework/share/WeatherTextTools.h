#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "VeltranoBaseFramework/data/location/Location.h"
#include "VeltranoBaseFramework/data/records/Obs.h"
#include "platform/foundation/URL.h"

namespace pf {
class Bundle;
class UserDefaults;
}  // namespace pf

namespace vui {

// The line the application shares about a place's newest observation, in the user's units.
class WeatherTextTools {
public:
    using ShareItem = std::variant<std::string, pf::URL>;

    WeatherTextTools() = delete;

    // [text, web site] for the location and observation, or nothing without either. The pieces
    // are localised by their English text from `bundle` (the application's when none), the units
    // read from `defaults` (the standard ones when none); the web site is the application's
    // setting, handed in.
    static std::vector<ShareItem> weatherTextForSharingLocation(const std::shared_ptr<const vbase::Location>& location,
                                                                const std::shared_ptr<const vbase::Obs>& obs,
                                                                const pf::UserDefaults* defaults,
                                                                const pf::Bundle* bundle, bool withPromoText,
                                                                const pf::URL& webSite);
};

}  // namespace vui
