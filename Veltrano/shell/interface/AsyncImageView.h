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
// asked for is the one shown. A row whose new item has no picture drops the running load with
// `cancelDownload`, so the earlier row's picture never lands in it.
class AsyncImageView : public pf::ui::ImageView {
public:
    static constexpr const char* kPlaceholderName = "news-dummy";

    explicit AsyncImageView(const pf::Rect& frame = {});
    AsyncImageView(const pf::Rect& frame, pf::ImageLoader& loader);
    ~AsyncImageView() override;

    void displayImageWithURL(const std::string& url);
    // Drops the result of the running load and any address queued after it; what is shown stays
    // until the caller sets another image. The transfer itself still ends (it may fill the cache).
    void cancelDownload();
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
    // The running load's result is not to be shown (cancelled, no address queued).
    bool dropped_ = false;
    // The callbacks hold this weakly: a view that goes drops its load's answers.
    std::shared_ptr<AsyncImageView*> self_ = std::make_shared<AsyncImageView*>(this);
};

}  // namespace app
