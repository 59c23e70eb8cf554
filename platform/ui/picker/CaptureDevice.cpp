/*
 * Answers for video through the current CameraSimulator and settles other media types here. Those
 * count as restricted, and a request for them is logged and refused.
 */
#include "platform/ui/picker/CaptureDevice.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/ui/picker/CameraSimulator.h"

namespace pf::ui {

CaptureAuthorizationStatus CaptureDevice::authorizationStatusForMediaType(const std::string& mediaType) {
    if (mediaType != kMediaTypeVideo) return CaptureAuthorizationStatus::Restricted;
    return CameraSimulator::current()->authorizationStatus();
}

void CaptureDevice::requestAccessForMediaType(const std::string& mediaType, std::function<void(bool granted)> handler) {
    if (mediaType == kMediaTypeVideo) {
        CameraSimulator::current()->requestAccess(std::move(handler));
        return;
    }
    Log::write("capture device: no capture of media type \"" + mediaType + "\" here");
    // The refusal is posted, not called inline, so the handler never runs inside the request
    // itself.
    if (handler) DispatchQueue::global().async([handler = std::move(handler)] { handler(false); });
}

}  // namespace pf::ui
