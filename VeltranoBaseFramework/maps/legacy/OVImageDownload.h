#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace vbase {

class ImageDescriptor;

// Fetches one legacy picture file into <caches>/player/<area>/<kind>/<name>, unless a fresh copy
// is there already, and tells the delegate on the main queue: connectionDidFinishLoading once the
// file is written, connectionDidFail when the transfer failed (no answer, an HTTP error status, or
// a body that does not decode as a picture). A failed transfer leaves any earlier file as it was and clears the picture's
// loading mark, so a later request tries again. A download keeps itself alive until it ends.
class OVImageDownload : public pf::Object, public std::enable_shared_from_this<OVImageDownload> {
    struct Key {
        explicit Key() = default;
    };

public:
    // Starts a download of the picture for `delegate` (an OVImageDelegate, or nothing is sent).
    static std::shared_ptr<OVImageDownload> downloadWithImageDescriptor(ImageDescriptor& picture,
                                                                        std::weak_ptr<pf::Object> delegate);
    // Starts a download of the picture that a feed dictionary describes ("area", "type", "src"),
    // from `url`, without a delegate.
    static std::shared_ptr<OVImageDownload> downloadWithDictionary(const pf::Dictionary& picture, std::string url);

    OVImageDownload(Key, std::string area, std::string imgtype, std::string name, std::string url);

    // Fetches the file unless preparePath finds it fresh.
    void start();
    // Builds `path` (creating its folder) and answers whether the file there is present and fresh.
    bool preparePath();
    // Replaces the file at `path` atomically; yes when it holds `data` afterwards.
    bool writeImageToDisk(const pf::Data& data) const;

    const std::string& root() const { return root_; }
    const std::string& area() const { return area_; }
    const std::string& imgtype() const { return imgtype_; }
    const std::string& name() const { return name_; }
    const std::string& url() const { return url_; }
    // Empty until preparePath found a place for the file.
    const std::filesystem::path& path() const { return path_; }
    const std::weak_ptr<pf::Object>& imageDelegate() const { return imageDelegate_; }
    void setImageDelegate(std::weak_ptr<pf::Object> v) { imageDelegate_ = std::move(v); }

private:
    void tellDelegate(bool succeeded);

    const std::string root_;
    const std::string area_;
    const std::string imgtype_;
    const std::string name_;
    const std::string url_;
    std::filesystem::path path_;
    std::weak_ptr<pf::Object> imageDelegate_;
    // Told of a failure, so that it can be asked for again.
    std::weak_ptr<ImageDescriptor> picture_;
};

}  // namespace vbase
