/*
 * Shows one picture at a time from an address, with at most one load running per view.
 * displayImageWithURL either starts a load or queues the address; the loader's callbacks show the
 * picture, and loadEnded clears the state and starts the queued address. If A runs while B and
 * then C are asked for, A's result is hidden, B is never loaded and C comes next.
 */
#include "Veltrano/shell/interface/AsyncImageView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/services/ImageLoader.h"

namespace app {

AsyncImageView::AsyncImageView(const pf::Rect& frame) : AsyncImageView(frame, pf::ImageLoader::sharedLoader()) {}

AsyncImageView::AsyncImageView(const pf::Rect& frame, pf::ImageLoader& loader) : ImageView(frame), loader_(loader) {
    // These settings are changed on the loader itself, so they also apply to others using the same
    // one.
    loader_.setUsesMemoryCache(true);
    loader_.setLogsCacheMisses(false);
}

AsyncImageView::~AsyncImageView() = default;

void AsyncImageView::displayImageWithURL(const std::string& url) {
    if (running_) {
        // The running address asked for again wins over one queued meanwhile (a cell reused twice
        // that is back at its first row): its result is shown after all.
        if (url == *running_) {
            next_.reset();
            dropped_ = false;
            return;
        }
        // A reused cell asks for its new row's picture: that one follows, the running one is dropped.
        next_ = url;
        return;
    }
    load(url);
}

void AsyncImageView::cancelDownload() {
    next_.reset();
    // Set only while a load runs. Left on in an idle view, it would hide the next picture, because
    // load does not clear it.
    dropped_ = running_.has_value();
}

void AsyncImageView::load(const std::string& url) {
    // Recorded before the loader is called, so a callback that comes during that call already
    // finds the state in place.
    running_ = url;
    next_.reset();
    const std::weak_ptr<AsyncImageView*> weak = self_;
    pf::ImageLoader::Callbacks callbacks;
    callbacks.cachedImage = [weak](std::shared_ptr<const pf::Image> image, pf::ImageLoader::Source) {
        const auto self = weak.lock();
        if (!self || (*self)->next_ || (*self)->dropped_) return;
        (*self)->setImage(std::move(image));
    };
    callbacks.requestSending = [weak](bool cachedImageExisted) {
        const auto self = weak.lock();
        if (!self) return;
        AsyncImageView& view = **self;
        view.isDownloading_ = true;
        if (!cachedImageExisted && !view.next_ && !view.dropped_) view.setImageNamed(kPlaceholderName, pf::Bundle::forDeliverable("Veltrano"));
    };
    callbacks.completed = [weak, url](pf::Error error, std::shared_ptr<const pf::Image> image, pf::ImageLoader::Source source) {
        const auto self = weak.lock();
        if (!self) return;
        AsyncImageView& view = **self;
        const bool dropped = view.next_.has_value() || view.dropped_;
        if (error) pf::Log::write("AsyncImageView: " + url + " could not be loaded: " + error.description());
        // A cached picture was already shown by cachedImage, so only one from the network is set
        // here.
        if (!dropped && !error && image && source == pf::ImageLoader::Source::Network) view.setImage(std::move(image));
        view.loadEnded();
    };
    loader_.load(url, std::move(callbacks));
}

void AsyncImageView::loadEnded() {
    isDownloading_ = false;
    running_.reset();
    dropped_ = false;
    if (next_) {
        // A copy is needed: load resets next_ while it still uses the address passed by reference.
        const std::string url = *next_;
        load(url);
    }
}

}  // namespace app
