#pragma once

#include <optional>
#include <string>
#include <vector>

#include "SkyglassWidgetExtension/data/records/City.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {
class Bundle;
}

namespace widget {

// Preview data: sample answers and city lists to show the widget without a network. Read from
// the preview bundle each time they are asked; a missing or unreadable resource is an error and
// no partial list is handed out.
class Mock {
public:
    // The deliverable whose resources hold the preview data.
    static constexpr const char* kBundleName = "SkyglassWidgetExtension";
    static const char* const kCityResources[15];

    Mock() = delete;
    static const pf::Bundle& bundle();

    // A stand-in of the shape of an access token (three base64url segments, 546 characters); it
    // is signed by nothing and opens nothing.
    static std::string token();
    static std::optional<pf::Data> forecasts(pf::Error* error);
    static std::optional<pf::Data> sunPosition(pf::Error* error);
    static std::optional<std::vector<City>> cities(pf::Error* error);
};

}  // namespace widget
