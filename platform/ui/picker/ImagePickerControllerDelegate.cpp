#include "platform/ui/picker/ImagePickerControllerDelegate.h"

#include "platform/ui/picker/ImagePickerController.h"

namespace pf::ui {

void ImagePickerControllerDelegate::didFinishPickingMedia(ImagePickerController& picker, const PickedMedia&) {
    picker.dismissViewController(true);
}

void ImagePickerControllerDelegate::didCancel(ImagePickerController& picker) { picker.dismissViewController(true); }

}  // namespace pf::ui
