#include "platform/ui/picker/CaptureDevice.h"

#include "platform/ui/picker/CameraSimulator.h"

namespace pf::ui {

CaptureAuthorizationStatus CaptureDevice::videoAuthorizationStatus() {
    return CameraSimulator::current()->authorizationStatus();
}

void CaptureDevice::requestAccessForVideo(std::function<void(bool granted)> handler) {
    CameraSimulator::current()->requestAccess(std::move(handler));
}

}  // namespace pf::ui
