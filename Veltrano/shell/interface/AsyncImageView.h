#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/ImageView.h"

namespace pf {
class ImageLoader;
}

namespace app {

// An image view that loads its picture from an address through the image loader (its memory
// cache on, its cache-miss log off): a cached picture at once, else "news-dummy" while the
// request runs and the picture when it arrives from the network. A failed load keeps what is
// shown. While one load runs, asking for the same address again is ignored; asking for another
// (a reused cell) drops the running result and loads the new address next. The last address
// asked for is the one shown.
class AsyncImageView : public pf::ui::ImageView {
public:
    static constexpr const char* kPlaceholderName = "news-dummy";

    explicit AsyncImageView(const pf::Rect& frame = {});
    AsyncImageView(const pf::Rect& frame, pf::ImageLoader& loader);
    ~AsyncImageView() override;

    void displayImageWithURL(const std::string& url);
    bool isDownloading() const { return isDownloading_; }
    pf::ImageLoader& imageLoader() const { return loader_; }

private:
    void load(const std::string& url);
    void loadEnded();

    pf::ImageLoader& loader_;
    bool isDownloading_ = false;
    // The address whose load runs (from the call until its completion) and the one asked for meanwhile.
    std::optional<std::string> running_;
    std::optional<std::string> next_;
    // The callbacks hold this weakly: a view that goes drops its load's answers.
    std::shared_ptr<AsyncImageView*> self_ = std::make_shared<AsyncImageView*>(this);
};

}  // namespace app
