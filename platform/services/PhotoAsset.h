#pragma once

#include <string>

#include "platform/foundation/Date.h"

namespace pf {

// One photo or video of the library, as a fetch found it.
struct PhotoAsset {
    enum class MediaType { Unknown = 0, Image = 1, Video = 2 };

    std::string localIdentifier;
    MediaType mediaType = MediaType::Unknown;
    Date creationDate;
    bool hidden = false;
    int pixelWidth = 0;   // 0 for a video
    int pixelHeight = 0;

    bool operator==(const PhotoAsset&) const = default;
};

}  // namespace pf
