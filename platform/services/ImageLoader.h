#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/MemoryCache.h"

namespace pf {

class URLSession;

// Loads pictures by address through pf::URLSession, with an in-memory cache (pf::MemoryCache)
// that is off until switched on. Loads of one address while its request runs share that request.
// Every callback comes on the main queue: a cached picture at once (then the completion, without
// a request), or the request being sent and later its completion. Bytes that are no picture, and
// an error status, fail the load and cache nothing. Thread-safe.
class ImageLoader : public std::enable_shared_from_this<ImageLoader> {
    struct Key {
        explicit Key() = default;
    };

public:
    // Where a picture came from, as the completion reports it.
    enum class Source : int { None = 0, MemoryCache = 1, Network = 4 };

    static constexpr const char* kErrorDomain = "ImageLoaderErrorDomain";
    enum ErrorCode : std::int64_t {
        kNotAPicture = 1,  // the answer is no picture (its decode error is the underlying one)
        kHTTPStatus = 2,   // the server answered an error status
        kTransfer = 3,     // the request failed (the session's error is the underlying one)
    };
    static constexpr std::size_t kDefaultCacheCostLimit = 64 * 1024 * 1024;  // bytes of pixels

    struct Callbacks {
        std::function<void(std::shared_ptr<const Image> image, Source source)> cachedImage;
        std::function<void(bool cachedImageExisted)> requestSending;
        // On failure: the error, no picture and Source::None.
        std::function<void(Error error, std::shared_ptr<const Image> image, Source source)> completed;
    };

    // The loader of the current sandbox.
    static ImageLoader& sharedLoader();
    explicit ImageLoader(Key);
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    bool usesMemoryCache() const;
    // Switching it off also empties it.
    void setUsesMemoryCache(bool uses);
    // A log line for each address the cache did not hold (on unless switched off).
    void setLogsCacheMisses(bool logs);

    void load(const std::string& url, Callbacks callbacks);

    MemoryCache<std::shared_ptr<const Image>>& memoryCache() { return cache_; }

private:
    void send(const std::string& url);
    void finish(const std::string& url, Error error, std::shared_ptr<const Image> image);

    const std::shared_ptr<URLSession> session_;
    MemoryCache<std::shared_ptr<const Image>> cache_{kDefaultCacheCostLimit};
    mutable std::mutex mutex_;
    bool usesMemoryCache_ = false;
    bool logsCacheMisses_ = true;
    std::map<std::string, std::vector<Callbacks>, std::less<>> inFlight_;
};

}  // namespace pf
