#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/AffineTransform.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/picker/CameraDevice.h"
#include "platform/ui/picker/ImagePickerControllerDelegate.h"

namespace pf::ui {

class CameraView;

// The platform's camera screen, presented by the application: the live picture of the chosen
// camera (from pf::ui::CameraSimulator) under the camera transform, the application's overlay and
// the platform's controls unless they are turned off. Taking a picture hands the camera's picture
// to the delegate on the next turn of the main loop; the user's cancel tells the delegate too.
// While camera access is not yet decided, appearing asks the user; without access the preview
// stays black and no picture is taken. Main thread only; make it with std::make_shared.
class ImagePickerController : public ViewController {
public:
    enum class SourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
    static constexpr const char* kMediaTypeImage = "public.image";

    // The camera source needs a camera; the library sources are always there.
    static bool isSourceTypeAvailable(SourceType type);
    static bool isCameraDeviceAvailable(CameraDevice camera);

    ImagePickerController();
    ~ImagePickerController() override;

    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    SourceType sourceType() const { return sourceType_; }
    // A source the device lacks is refused with a log line.
    void setSourceType(SourceType type);
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
    // Recorded: no editing step is offered here, so no edited picture comes.
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }

    bool showsCameraControls() const { return showsCameraControls_; }
    void setShowsCameraControls(bool shows);
    const std::shared_ptr<View>& cameraOverlayView() const { return overlay_; }
    void setCameraOverlayView(std::shared_ptr<View> overlay);
    const AffineTransform& cameraViewTransform() const { return cameraTransform_; }
    void setCameraViewTransform(const AffineTransform& transform);
    CameraDevice cameraDevice() const { return cameraDevice_; }
    // A camera the device lacks is refused with a log line.
    void setCameraDevice(CameraDevice camera);

    // Takes a picture of what the camera sees. Refused with a log line unless the camera is the
    // source, access is granted, the picker is on screen and no picture is being taken.
    void takePicture();
    bool isTakingPicture() const { return taking_; }

    // The screen; loads the view.
    CameraView& cameraView();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void showPreview();
    void controlsTapped(const Point& where);
    void userCancelled();
    void deliver(std::shared_ptr<const Image> picture);

    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    SourceType sourceType_ = SourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes_{kMediaTypeImage};
    bool allowsEditing_ = false;
    bool showsCameraControls_ = true;
    std::shared_ptr<View> overlay_;
    AffineTransform cameraTransform_{};
    CameraDevice cameraDevice_ = CameraDevice::Rear;
    bool taking_ = false;
    std::shared_ptr<CameraView> cameraView_;
};

}  // namespace pf::ui
