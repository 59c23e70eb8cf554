#pragma once

namespace pf::ui {

// Which of the device's cameras takes the picture.
enum class CameraDevice { Rear = 0, Front = 1 };

}  // namespace pf::ui
