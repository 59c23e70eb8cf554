#pragma once

#include "platform/ui/picker/PickedMedia.h"

namespace pf::ui {

class ImagePickerController;

// Told when the user took a picture or cancelled, on the main thread. A delegate that does not
// handle one of them, or no delegate, leaves the picker to dismiss itself.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void didFinishPickingMediaWithInfo(ImagePickerController& picker, const PickedMedia& media);
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

}  // namespace pf::ui
