#pragma once

#include <memory>

namespace app {

class PhotoOverlayView;

// The four overlay designs of the photo tagger, each in a portrait and a landscape form (the
// same index shows the same choice). Between them they carry every part of the overlay: with and
// without a date label and a wind unit label, across the picture's width, along its height, and
// as free panels.
class PhotoOverlayDesigns {
public:
    static constexpr int kCount = 4;

    PhotoOverlayDesigns() = delete;

    // `index` 0 to 3.
    static std::shared_ptr<PhotoOverlayView> portrait(int index);
    static std::shared_ptr<PhotoOverlayView> landscape(int index);
};

}  // namespace app
