#pragma once

#include <optional>

#include "platform/location/Placemark.h"

namespace widget {

// The widget's configuration: the place the user chose, if any.
struct SearchLocationIntent {
    std::optional<pf::Placemark> location;
    std::optional<bool> followmylocation;
};

}  // namespace widget
