/*
 * Supplies the default answers to both picker events: each dismisses the picker with animation, so
 * an override that still wants this must dismiss it itself.
 */
#include "platform/ui/picker/ImagePickerControllerDelegate.h"

#include "platform/ui/picker/ImagePickerController.h"

namespace pf::ui {

void ImagePickerControllerDelegate::didFinishPickingMediaWithInfo(ImagePickerController& picker, const PickedMedia&) {
    picker.dismissViewController(true);
}

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
    picker.dismissViewController(true);
}

}  // namespace pf::ui
