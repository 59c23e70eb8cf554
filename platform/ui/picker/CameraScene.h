#pragma once

#include <memory>

#include "platform/graphics/Image.h"
#include "platform/ui/picker/CameraDevice.h"

namespace pf::ui {

// The pictures the sandbox's cameras see until a test sets others: an outdoor scene behind the
// device, a face in a room in front of it, 960 × 1280 pixels upright, stored as the sensor gives
// them (landscape, tagged turned right for the rear camera and turned left mirrored for the front).
class CameraScene {
public:
    static constexpr int kUprightWidth = 960;
    static constexpr int kUprightHeight = 1280;

    // Made once per camera.
    static std::shared_ptr<const Image> picture(CameraDevice camera);

    CameraScene() = delete;
};

}  // namespace pf::ui
