/*
 * Answers picture loads from a memory cache or from one network request per address. load either
 * queues the cached picture or files the callbacks under the address, and the first one filed
 * starts send. send turns the outcome into an error or a decoded picture and passes it to finish,
 * which fills the cache, takes the waiting callbacks and answers them all on the main queue. The
 * mutex guards the switches and the table of waiting loads, and callbacks run outside it.
 */
#include "platform/services/ImageLoader.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SandboxShared.h"
#include "platform/net/URLSession.h"

namespace pf {

namespace {

Error loaderError(ImageLoader::ErrorCode code, std::string description, const Error& underlying = {}) {
    Dictionary info{{Error::kLocalizedDescriptionKey, std::move(description)}};
    if (underlying) {
        // Only the domain and code of the underlying error are carried along, as a small
        // dictionary.
        info.emplace(Error::kUnderlyingErrorKey,
                     Dictionary{{"domain", underlying.domain()}, {"code", static_cast<long long>(underlying.code())}});
    }
    return Error(ImageLoader::kErrorDomain, code, std::move(info));
}

void onMain(std::function<void()> work) { DispatchQueue::main().async(std::move(work)); }

}  // namespace

ImageLoader& ImageLoader::sharedLoader() {
    return *sandboxShared<ImageLoader>([] { return std::make_shared<ImageLoader>(Key{}); });
}

ImageLoader::ImageLoader(Key)
    : session_(URLSession::sessionWithConfiguration(URLSessionConfiguration::defaultSessionConfiguration())) {}

ImageLoader::~ImageLoader() = default;

bool ImageLoader::usesMemoryCache() const {
    std::lock_guard lock(mutex_);
    return usesMemoryCache_;
}

void ImageLoader::setUsesMemoryCache(bool uses) {
    {
        std::lock_guard lock(mutex_);
        usesMemoryCache_ = uses;
    }
    // The switch goes off before the cache is emptied. In the other order a request finishing in
    // between could put its picture back.
    if (!uses) cache_.removeAllObjects();
}

void ImageLoader::setLogsCacheMisses(bool logs) {
    std::lock_guard lock(mutex_);
    logsCacheMisses_ = logs;
}

void ImageLoader::load(const std::string& url, Callbacks callbacks) {
    bool logMiss = false;
    {
        std::lock_guard lock(mutex_);
        if (usesMemoryCache_) {
            if (auto cached = cache_.object(url)) {
                return onMain([callbacks = std::move(callbacks), image = *cached] {
                    if (callbacks.cachedImage) callbacks.cachedImage(image, Source::MemoryCache);
                    if (callbacks.completed) callbacks.completed(Error(), image, Source::MemoryCache);
                });
            }
            logMiss = logsCacheMisses_;
        }
        // Copied out first, because the callbacks are moved into the waiting list below.
        auto sending = callbacks.requestSending;
        // Queued while the lock is held: finish needs the same lock to collect this load, so its
        // completion cannot be queued ahead of this notice.
        onMain([sending] {
            if (sending) sending(false);
        });
        auto& waiting = inFlight_[url];
        waiting.push_back(std::move(callbacks));
        if (waiting.size() > 1) return;  // the running request answers this load too
    }
    // Reached only by the load that starts a request, so loads that join it log no miss of their
    // own.
    if (logMiss) Log::write("Image cache miss: " + url);
    send(url);
}

void ImageLoader::send(const std::string& url) {
    // The request holds the loader weakly, so a pending transfer does not keep it alive; if the
    // loader is gone, the answer is dropped.
    std::weak_ptr<ImageLoader> weak = weak_from_this();
    auto task = session_->dataTaskWithRequest(
        URLRequest(url), [weak, url](Data data, std::optional<HTTPURLResponse> response, Error error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) return self->finish(url, loaderError(kTransfer, "the picture could not be loaded", error), nullptr);
            // Checked before decoding, so a picture sent along with a 404 still counts as a
            // failure. An answer without a response object goes straight to decoding.
            if (response && response->statusCode() >= 400)
                return self->finish(url, loaderError(kHTTPStatus, "the server answered status " + std::to_string(response->statusCode())), nullptr);
            Error decodeError;
            auto image = Image::decode(data, &decodeError);
            if (!image) return self->finish(url, loaderError(kNotAPicture, "the answer is no picture", decodeError), nullptr);
            self->finish(url, Error(), std::make_shared<const Image>(std::move(*image)));
        });
    task->resume();
}

void ImageLoader::finish(const std::string& url, Error error, std::shared_ptr<const Image> image) {
    std::vector<Callbacks> waiting;
    {
        // Caching the picture and removing the waiting entry happen under one lock. A load
        // arriving at any moment therefore joins this request, finds the cached picture or starts
        // a new request, and is never left waiting on a finished one.
        std::lock_guard lock(mutex_);
        if (image && usesMemoryCache_) cache_.setObject(url, image, image->bytes().size());
        const auto found = inFlight_.find(url);
        if (found != inFlight_.end()) {
            waiting = std::move(found->second);
            inFlight_.erase(found);
        }
    }
    const Source source = image ? Source::Network : Source::None;
    onMain([waiting = std::move(waiting), error = std::move(error), image = std::move(image), source] {
        for (const Callbacks& callbacks : waiting) {
            if (callbacks.completed) callbacks.completed(error, image, source);
        }
    });
}

}  // namespace pf
