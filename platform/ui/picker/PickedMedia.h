#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace pf::ui {

// What the camera picker hands its delegate for a picture taken.
struct PickedMedia {
    // The kind of media: ImagePickerController::kMediaTypeImage for a photo.
    std::string mediaType;
    // The picture as the camera took it, tagged to stand upright.
    std::shared_ptr<const Image> originalImage;
    // The picture as the user edited it; none unless editing is allowed and the user edited.
    std::shared_ptr<const Image> editedImage;
};

}  // namespace pf::ui
