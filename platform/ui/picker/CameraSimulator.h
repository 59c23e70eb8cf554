#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"
#include "platform/ui/picker/CameraDevice.h"
#include "platform/ui/picker/CaptureAuthorizationStatus.h"

namespace pf::ui {

// The cameras of the sandbox's device and the user in front of them, as a test or the demo
// scripts them: which cameras the device has (a phone's rear and front camera unless set), what
// the user allowed, the answer to the access prompt, and the picture each camera sees. Pictures
// come as the sensor gives them: landscape pixels tagged to stand upright (turned right for the
// rear camera, turned left and mirrored for the front one). Thread-safe.
class CameraSimulator {
public:
    static constexpr const char* kErrorDomain = "CameraSimulator";

    // The device of the current sandbox.
    static std::shared_ptr<CameraSimulator> current();

    bool hasCamera(CameraDevice camera) const;
    void setCameras(bool rear, bool front);

    CaptureAuthorizationStatus authorizationStatus() const;
    // As the settings (or parental controls) change it; requests waiting on a prompt hear it.
    void setAuthorizationStatus(CaptureAuthorizationStatus status);
    bool isPromptPending() const;
    // How often the application asked while the prompt would show.
    int promptRequests() const;
    // The user's choice in the prompt; every waiting request hears it on a worker thread. Refused
    // without a prompt.
    Error answerPrompt(bool granted);

    // What the camera sees: a scene of its own unless a picture was set; a null picture restores it.
    std::shared_ptr<const Image> picture(CameraDevice camera) const;
    void setPicture(CameraDevice camera, std::shared_ptr<const Image> picture);

    CameraSimulator() = default;
    CameraSimulator(const CameraSimulator&) = delete;
    CameraSimulator& operator=(const CameraSimulator&) = delete;

private:
    friend class CaptureDevice;
    using Handler = std::function<void(bool)>;

    void requestAccess(Handler handler);
    // Settles the prompt: the status, and the waiting handlers, each told on a worker thread.
    void settle(CaptureAuthorizationStatus status);

    mutable std::mutex mutex_;
    bool rear_ = true;
    bool front_ = true;
    CaptureAuthorizationStatus status_ = CaptureAuthorizationStatus::NotDetermined;
    bool promptPending_ = false;
    int promptRequests_ = 0;
    std::vector<Handler> waiting_;
    std::shared_ptr<const Image> rearPicture_;
    std::shared_ptr<const Image> frontPicture_;
};

}  // namespace pf::ui
