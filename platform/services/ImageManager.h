#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "platform/services/PhotoAsset.h"
#include "platform/services/PlayerItem.h"

namespace pf {

// Pictures and videos of the photo library's assets, at the size the caller needs. Answers come
// on the main queue, or on the calling thread for a synchronous image request; a failure comes
// as no result and an information dictionary whose kErrorKey names it.
class ImageManager {
public:
    // Width and height in pixels; kMaximumSize asks for the picture as stored.
    struct Size {
        double width = 0;
        double height = 0;
    };
    static constexpr Size kMaximumSize{-1, -1};
    // Aspect fit scales the picture to lie within the target; aspect fill to cover it.
    enum class ContentMode { AspectFit, AspectFill };

    struct ImageRequestOptions {
        // Exact (and fast) resize to the target; none keeps the stored size.
        enum class ResizeMode { None, Fast, Exact };
        enum class DeliveryMode { Opportunistic, HighQualityFormat, FastFormat };
        ResizeMode resizeMode = ResizeMode::Fast;
        DeliveryMode deliveryMode = DeliveryMode::Opportunistic;
        bool synchronous = false;
    };
    // The library keeps one file per video, so every delivery mode plays that file.
    struct VideoRequestOptions {
        enum class DeliveryMode { Automatic, HighQualityFormat, MediumQualityFormat, FastFormat };
        DeliveryMode deliveryMode = DeliveryMode::Automatic;
    };

    static constexpr const char* kErrorKey = "ImageManagerErrorKey";

    using ImageHandler = std::function<void(std::shared_ptr<Image> image, Dictionary info)>;
    using PlayerItemHandler = std::function<void(std::shared_ptr<PlayerItem> item, Dictionary info)>;

    // The manager of the current sandbox's photo library.
    static ImageManager& defaultManager();

    // Never larger than the stored picture; a video asset answers no picture.
    void requestImageForAsset(const PhotoAsset& asset, Size targetSize, ContentMode contentMode,
                              const ImageRequestOptions& options, ImageHandler handler) const;
    void requestPlayerItemForVideo(const PhotoAsset& asset, const VideoRequestOptions& options,
                                   PlayerItemHandler handler) const;

private:
    // Where the library keeps the asset, while it is there.
    static std::optional<std::filesystem::path> fileOf(const PhotoAsset& asset);
    static std::pair<std::shared_ptr<Image>, Dictionary> loadImage(const PhotoAsset& asset, Size target, ContentMode mode,
                                                                   const ImageRequestOptions& options);
};

}  // namespace pf
