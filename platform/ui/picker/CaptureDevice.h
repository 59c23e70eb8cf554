#pragma once

#include <functional>
#include <string>

#include "platform/ui/picker/CaptureAuthorizationStatus.h"

namespace pf::ui {

// The application's access to the camera's video (what the camera picker shows), as the user of
// the sandbox's device allows it (pf::ui::CameraSimulator scripts them). Video is the one kind of
// capture the device offers here: other media types are never allowed.
class CaptureDevice {
public:
    static constexpr const char* kMediaTypeVideo = "vide";

    static CaptureAuthorizationStatus authorizationStatusForMediaType(const std::string& mediaType);
    // Asks the user once, while the status is not determined; `handler` hears whether access is
    // granted on a worker thread, at once when the user already chose, else when the prompt is
    // answered.
    static void requestAccessForMediaType(const std::string& mediaType, std::function<void(bool granted)> handler);

    CaptureDevice() = delete;
};

}  // namespace pf::ui
