/*
 * Plays the part of camera hardware and of the access prompt, with all state behind one mutex. A
 * request made while the status is undetermined waits in a list; otherwise it is answered from the
 * status at once. Answering the prompt or setting the status both go through settle, which empties
 * the list and sends each handler its result through the global queue.
 */
#include "platform/ui/picker/CameraSimulator.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/SandboxShared.h"
#include "platform/ui/picker/CameraScene.h"

namespace pf::ui {
namespace {

// Going through the queue lets a handler call back into the simulator without running inside its
// caller's lock. Empty handlers are dropped here.
void tell(std::function<void(bool)> handler, bool granted) {
    if (!handler) return;
    DispatchQueue::global().async([handler = std::move(handler), granted] { handler(granted); });
}

}  // namespace

std::shared_ptr<CameraSimulator> CameraSimulator::current() {
    return sandboxShared<CameraSimulator>([] { return std::make_shared<CameraSimulator>(); });
}

bool CameraSimulator::hasCamera(CameraDevice camera) const {
    std::lock_guard lock(mutex_);
    return camera == CameraDevice::Rear ? rear_ : front_;
}

void CameraSimulator::setCameras(bool rear, bool front) {
    std::lock_guard lock(mutex_);
    rear_ = rear;
    front_ = front;
}

CaptureAuthorizationStatus CameraSimulator::authorizationStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void CameraSimulator::setAuthorizationStatus(CaptureAuthorizationStatus status) { settle(status); }

bool CameraSimulator::isPromptPending() const {
    std::lock_guard lock(mutex_);
    return promptPending_;
}

int CameraSimulator::promptRequests() const {
    std::lock_guard lock(mutex_);
    return promptRequests_;
}

Error CameraSimulator::answerPrompt(bool granted) {
    if (!isPromptPending()) return Error::withDescription(kErrorDomain, 1, "no camera access prompt is showing");
    settle(granted ? CaptureAuthorizationStatus::Authorized : CaptureAuthorizationStatus::Denied);
    return {};
}

void CameraSimulator::requestAccess(Handler handler) {
    std::unique_lock lock(mutex_);
    if (status_ != CaptureAuthorizationStatus::NotDetermined) {
        const bool granted = status_ == CaptureAuthorizationStatus::Authorized;
        lock.unlock();
        tell(std::move(handler), granted);
        return;
    }
    promptPending_ = true;
    // Counts each request made while undetermined, so two calls before an answer give 2 though
    // they share one prompt.
    ++promptRequests_;
    waiting_.push_back(std::move(handler));
}

void CameraSimulator::settle(CaptureAuthorizationStatus status) {
    std::vector<Handler> waiting;
    {
        std::lock_guard lock(mutex_);
        status_ = status;
        // Returning to undetermined answers nobody: a pending prompt and its waiting handlers stay
        // as they are.
        if (status == CaptureAuthorizationStatus::NotDetermined) return;
        promptPending_ = false;
        // Swapping under the lock gives each handler to just one settle call, so none is told
        // twice.
        waiting.swap(waiting_);
    }
    for (Handler& handler : waiting) tell(std::move(handler), status == CaptureAuthorizationStatus::Authorized);
}

std::shared_ptr<const Image> CameraSimulator::picture(CameraDevice camera) const {
    std::lock_guard lock(mutex_);
    const std::shared_ptr<const Image>& set = camera == CameraDevice::Rear ? rearPicture_ : frontPicture_;
    // The built-in scene is fetched, and if need be drawn, with this mutex held, so other callers
    // wait meanwhile.
    return set ? set : CameraScene::picture(camera);
}

void CameraSimulator::setPicture(CameraDevice camera, std::shared_ptr<const Image> picture) {
    std::lock_guard lock(mutex_);
    (camera == CameraDevice::Rear ? rearPicture_ : frontPicture_) = std::move(picture);
}

}  // namespace pf::ui
