/*
 * Runs the camera screen from stored settings: setters record a value and pass it on to the
 * CameraView if that is loaded, and loadView applies the values recorded earlier. Whatever can
 * change the picture ends in showPreview, which decides afresh between a live picture and none.
 * Taps on the controls lead to takePicture or userCancelled. A picture goes through deliver on the
 * main queue before the delegate hears of it, and taking_ stays set in between.
 */
#include "platform/ui/picker/ImagePickerController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/picker/CameraSimulator.h"
#include "platform/ui/picker/CameraView.h"
#include "platform/ui/picker/CaptureDevice.h"
#include "platform/ui/view/Screen.h"

namespace pf::ui {
namespace {

// Around the controls, how far from the cancel text and the shutter a tap still hits them.
constexpr double kTapSlack = 12;

CaptureAuthorizationStatus videoAccess() {
    return CaptureDevice::authorizationStatusForMediaType(CaptureDevice::kMediaTypeVideo);
}

bool accessGranted() { return videoAccess() == CaptureAuthorizationStatus::Authorized; }

}  // namespace

bool ImagePickerController::isSourceTypeAvailable(SourceType type) {
    if (type != SourceType::Camera) return true;
    return isCameraDeviceAvailable(CameraDevice::Rear) || isCameraDeviceAvailable(CameraDevice::Front);
}

bool ImagePickerController::isCameraDeviceAvailable(CameraDevice camera) {
    return CameraSimulator::current()->hasCamera(camera);
}

ImagePickerController::ImagePickerController() {
    // With only a front camera, the default of the rear one would name a camera the device lacks.
    // With no camera at all the default stays.
    if (!isCameraDeviceAvailable(CameraDevice::Rear) && isCameraDeviceAvailable(CameraDevice::Front)) {
        cameraDevice_ = CameraDevice::Front;
    }
}

ImagePickerController::~ImagePickerController() = default;

void ImagePickerController::setSourceType(SourceType type) {
    if (!isSourceTypeAvailable(type)) {
        // A refusal leaves the previous source in place.
        Log::write("image picker: refused the camera source on a device without a camera");
        return;
    }
    sourceType_ = type;
    if (cameraView_) showPreview();
}

void ImagePickerController::setShowsCameraControls(bool shows) {
    showsCameraControls_ = shows;
    if (cameraView_) cameraView_->setShowsControls(shows);
}

void ImagePickerController::setCameraOverlayView(std::shared_ptr<View> overlay) {
    overlay_ = std::move(overlay);
    if (cameraView_) cameraView_->setOverlayView(overlay_);
}

void ImagePickerController::setCameraViewTransform(const AffineTransform& transform) {
    cameraTransform_ = transform;
    if (cameraView_) cameraView_->setCameraTransform(transform);
}

void ImagePickerController::setCameraDevice(CameraDevice camera) {
    if (!isCameraDeviceAvailable(camera)) {
        Log::write(camera == CameraDevice::Front ? "image picker: refused the front camera the device lacks"
                                                 : "image picker: refused the rear camera the device lacks");
        return;
    }
    cameraDevice_ = camera;
    if (cameraView_) showPreview();
}

CameraView& ImagePickerController::cameraView() {
    loadViewIfNeeded();
    return *cameraView_;
}

void ImagePickerController::loadView() {
    cameraView_ = std::make_shared<CameraView>(Screen::mainScreen().bounds());
    cameraView_->setShowsControls(showsCameraControls_);
    cameraView_->setOverlayView(overlay_);
    cameraView_->setCameraTransform(cameraTransform_);
    // The view owns the recognizer and the controller owns the view, so a strong capture here
    // would form a cycle and keep the picker alive for good.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto tap = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        auto self = std::static_pointer_cast<ImagePickerController>(weak.lock());
        // The point is taken in the coordinates of the controls view, the same space as the frames
        // of the shutter and the cancel label that controlsTapped compares it with.
        if (self) self->controlsTapped(recognizer.locationInView(&self->cameraView_->controls()));
    });
    cameraView_->controls().addGestureRecognizer(tap);
    setView(cameraView_);
    showPreview();
}

// Access or the available cameras may differ from when the view was loaded, so the picture is
// chosen again.
void ImagePickerController::viewWillAppear(bool) { showPreview(); }

void ImagePickerController::viewDidAppear(bool) {
    if (sourceType_ != SourceType::Camera) return;
    // Once the user has decided there is nothing to ask, and viewWillAppear has already shown the
    // matching preview.
    if (videoAccess() != CaptureAuthorizationStatus::NotDetermined) return;
    std::weak_ptr<ViewController> weak = weak_from_this();
    CaptureDevice::requestAccessForMediaType(CaptureDevice::kMediaTypeVideo, [weak](bool) {
        // The answer arrives on a worker thread, while views may only be touched on the main one.
        // The granted flag is ignored because showPreview reads the status itself.
        DispatchQueue::main().async([weak] {
            if (auto self = std::static_pointer_cast<ImagePickerController>(weak.lock())) self->showPreview();
        });
    });
}

void ImagePickerController::showPreview() {
    if (!cameraView_) return;
    // All three conditions are needed; if one fails the picture is cleared, so no old picture
    // stays after a switch to the library.
    const bool live = sourceType_ == SourceType::Camera && accessGranted() && isCameraDeviceAvailable(cameraDevice_);
    cameraView_->setPicture(live ? CameraSimulator::current()->picture(cameraDevice_) : nullptr);
}

void ImagePickerController::takePicture() {
    if (sourceType_ != SourceType::Camera) {
        Log::write("image picker: no picture to take without the camera as the source");
        return;
    }
    if (!accessGranted()) {
        Log::write("image picker: no picture without camera access");
        return;
    }
    // isViewLoaded goes first so that asking for the window does not load the view.
    if (!isViewLoaded() || !view().window()) {
        Log::write("image picker: no picture while the picker is not on screen");
        return;
    }
    // A second press before delivery is dropped, giving one delivery per picture.
    if (taking_) return;
    taking_ = true;
    // The picture is fetched now and not in the posted block, so switching the camera before
    // delivery does not change what was taken.
    std::shared_ptr<const Image> picture = CameraSimulator::current()->picture(cameraDevice_);
    std::weak_ptr<ViewController> weak = weak_from_this();
    DispatchQueue::main().async([weak, picture = std::move(picture)] {
        // If the picker is gone by then, the picture is dropped and no delegate is told.
        if (auto self = std::static_pointer_cast<ImagePickerController>(weak.lock())) self->deliver(picture);
    });
}

void ImagePickerController::deliver(std::shared_ptr<const Image> picture) {
    // Cleared before the delegate is called, so the delegate can take the next picture from within
    // its callback.
    taking_ = false;
    const PickedMedia media{kMediaTypeImage, std::move(picture), nullptr};
    if (auto target = delegate()) {
        target->didFinishPickingMediaWithInfo(*this, media);
        return;
    }
    // Without a delegate the picker goes away, as it does for a delegate that does not handle it.
    dismissViewController(true);
}

void ImagePickerController::controlsTapped(const Point& where) {
    if (!cameraView_->showsControls()) return;
    const auto hits = [&](const View& control) {
        // A negative inset grows the frame on every side. The shutter, 66 wide, accepts taps
        // across 90; in a bar 96 high it spans 15 to 81 and is hit from 3 to 93.
        return control.frame().insetBy(-kTapSlack, -kTapSlack).contains(where);
    };
    // The shutter is tested first and wins where the two enlarged areas overlap on a narrow
    // screen.
    if (hits(cameraView_->shutter())) {
        takePicture();
        return;
    }
    if (hits(cameraView_->cancelLabel())) userCancelled();
}

void ImagePickerController::userCancelled() {
    if (auto target = delegate()) {
        target->imagePickerControllerDidCancel(*this);
        return;
    }
    dismissViewController(true);
}

}  // namespace pf::ui
