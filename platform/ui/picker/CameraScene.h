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

    // Drawn when asked and shared while anything holds it. Kept for good, the two scenes (3.7 MB
    // each) stayed with the process long after the one screen that shows them had gone.
    static std::shared_ptr<const Image> picture(CameraDevice camera);

    CameraScene() = delete;
};

}  // namespace pf::ui
