#pragma once

namespace pf::ui {
class NibBuilder;
}

namespace app {

// The photo tagger's interface file: the camera overlay (the photo area with its picture, the
// control bar with the shutter, the camera switch and the cancel control, the buttons that change
// the design), the eight overlay designs and the zoomable result view in the screen's own view.
class PhotoTaggerNib {
public:
    PhotoTaggerNib() = delete;
    // Builds the file for its owner, a PhotoTaggerViewController; nothing for another owner.
    static void build(pf::ui::NibBuilder& builder);
};

}  // namespace app
