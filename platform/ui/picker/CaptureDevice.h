#pragma once

#include <functional>

#include "platform/ui/picker/CaptureAuthorizationStatus.h"

namespace pf::ui {

// The application's access to the camera's video (what the camera picker shows), as the user of
// the sandbox's device allows it (pf::ui::CameraSimulator scripts them).
class CaptureDevice {
public:
    static CaptureAuthorizationStatus videoAuthorizationStatus();
    // Asks the user once, while the status is not determined; `handler` hears whether access is
    // granted on a worker thread, at once when the user already chose, else when the prompt is
    // answered.
    static void requestAccessForVideo(std::function<void(bool granted)> handler);

    CaptureDevice() = delete;
};

}  // namespace pf::ui
