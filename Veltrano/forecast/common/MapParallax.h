#pragma once

namespace pf::ui {
class View;
}

namespace app {

// The tilt of the small map pictures: while the user default "parallax" is on, a picture moves by
// up to 15 points with the device's tilt and is scaled by 1.1 so its edges stay hidden; once it
// is off, the next picture drops both.
class MapParallax {
public:
    static constexpr double kTravel = 15;
    static constexpr double kScale = 1.1;

    MapParallax() = delete;

    static void follow(pf::ui::View& mapView);
};

}  // namespace app
