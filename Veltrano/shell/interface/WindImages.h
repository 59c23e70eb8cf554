#pragma once

#include <memory>
#include <string>

namespace pf {
class Image;
}

namespace app {

// The wind arrow's two pictures: "Windarrow", the arrow for direction 0 (wind from the north,
// so it points down, the way the wind blows), and "Windarrow_Circle", the ring behind it. They
// are drawn here; each is made once and handed out again. Main thread only.
class WindImages {
public:
    static constexpr const char* kArrow = "Windarrow";
    static constexpr const char* kCircle = "Windarrow_Circle";

    WindImages() = delete;

    // None for a name this set does not know.
    static std::shared_ptr<const pf::Image> named(const std::string& name);
};

}  // namespace app
