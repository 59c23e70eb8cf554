#pragma once

#include <optional>
#include <string>

#include "SkyglassWidgetExtension/presentation/intent/IntentLocation.h"

namespace intents {

// A place object the intent definition once declared and nothing makes: both constructors are
// withdrawn, so no instance exists and no archive can be read into one (an archive naming it
// fails as a class not allowed).
class WeatherPlacemark : public widget::IntentLocation {
public:
    WeatherPlacemark(std::optional<std::string> identifier, std::string display,
                     std::optional<std::string> pronunciationHint) = delete;
    explicit WeatherPlacemark(pf::KeyedUnarchiver& coder) = delete;
};

}  // namespace intents
