#pragma once

#include <memory>

#include "platform/graphics/Image.h"

namespace app {

// The pictures of the two permission pages, drawn white for the coloured disc behind them: a
// bell for notifications, a map pin for the location.
class WelcomePageImages {
public:
    WelcomePageImages() = delete;
    static constexpr double kSide = 120;

    static std::shared_ptr<const pf::Image> notifications();
    static std::shared_ptr<const pf::Image> location();
};

}  // namespace app
