#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace pf {
class Image;
}

namespace vbase {

// One request for one tile or frame picture, and its result. A background-map tile has no
// `parameter`; a layer tile names the layer and its frame time; a pressure-level frame adds the
// frame's file name. `name` is by convention "tile_<row>"; with the cache folder (level and
// column) it names the tile file.
//
// The loaders fill a descriptor from the tile queues, the network's delivery thread and the main
// thread while the caller reads it, so every field sits behind the descriptor's own lock and is
// read as a copy. A caller still sees a consistent result only once `isLoading` is NO.
class KEImageDescriptor : public pf::Object {
public:
    KEImageDescriptor() = default;
    // Copies the fields, not the lock.
    KEImageDescriptor(const KEImageDescriptor& other);
    KEImageDescriptor& operator=(const KEImageDescriptor& other);

    bool isLoading() const { return read(&Fields::isLoading); }
    void setIsLoading(bool v) { write(&Fields::isLoading, v); }
    bool needDownload() const { return read(&Fields::needDownload); }
    void setNeedDownload(bool v) { write(&Fields::needDownload, v); }
    std::int32_t downloadFailedCount() const { return read(&Fields::downloadFailedCount); }
    // A failed download ends the load and asks for another one.
    void setDownloadFailedCount(std::int32_t count);
    // One more failed download, as a single step.
    void addFailedDownload();

    // An opacity below 0.1 counts as unset and is stored back as 1.0; more than 1.0 reads as 1.0.
    float opacity();
    void setOpacity(float v) { write(&Fields::opacity, v); }

    std::int32_t pressureLevel() const { return read(&Fields::pressureLevel); }
    void setPressureLevel(std::int32_t v) { write(&Fields::pressureLevel, v); }
    std::int64_t row() const { return read(&Fields::row); }
    void setRow(std::int64_t v) { write(&Fields::row, v); }
    std::int64_t col() const { return read(&Fields::col); }
    void setCol(std::int64_t v) { write(&Fields::col, v); }
    std::int64_t zoomLevel() const { return read(&Fields::zoomLevel); }
    void setZoomLevel(std::int64_t v) { write(&Fields::zoomLevel, v); }

    // The layer id; none for the background map.
    std::optional<std::string> parameter() const { return read(&Fields::parameter); }
    void setParameter(std::optional<std::string> v) { write(&Fields::parameter, std::move(v)); }
    std::optional<pf::Date> dtg() const { return read(&Fields::dtg); }
    void setDtg(std::optional<pf::Date> v) { write(&Fields::dtg, v); }
    std::shared_ptr<pf::Image> image() const { return read(&Fields::image); }
    void setImage(std::shared_ptr<pf::Image> v) { write(&Fields::image, std::move(v)); }
    std::optional<std::string> name() const { return read(&Fields::name); }
    void setName(std::optional<std::string> v) { write(&Fields::name, std::move(v)); }
    // The caller's own identifier; the map service never reads it.
    std::optional<std::string> key() const { return read(&Fields::key); }
    void setKey(std::optional<std::string> v) { write(&Fields::key, std::move(v)); }
    // When the frame's data last changed; decides whether a cached tile is still fresh.
    std::optional<pf::Date> mtime() const { return read(&Fields::mtime); }
    void setMtime(std::optional<pf::Date> v) { write(&Fields::mtime, v); }
    // Only pressure-level frames have one.
    std::optional<std::string> filename() const { return read(&Fields::filename); }
    void setFilename(std::optional<std::string> v) { write(&Fields::filename, std::move(v)); }
    // The raw body, kept where the picture alone is not enough.
    std::optional<pf::Data> imageData() const { return read(&Fields::imageData); }
    void setImageData(std::optional<pf::Data> v) { write(&Fields::imageData, std::move(v)); }

    // Sets picture and body in one step, so no reader sees one without the other.
    void setResult(std::shared_ptr<pf::Image> image, std::optional<pf::Data> imageData);
    // Whether a picture or a kept body is there.
    bool hasResult() const;

    void purgeImage();

    std::string description() const override;

private:
    struct Fields {
        bool isLoading = false;
        bool needDownload = false;
        std::int32_t downloadFailedCount = 0;
        float opacity = 1.0f;
        std::int32_t pressureLevel = 0;
        std::int64_t row = 0;
        std::int64_t col = 0;
        std::int64_t zoomLevel = 0;
        std::optional<std::string> parameter;
        std::optional<pf::Date> dtg;
        std::shared_ptr<pf::Image> image;
        std::optional<std::string> name;
        std::optional<std::string> key;
        std::optional<pf::Date> mtime;
        std::optional<std::string> filename;
        std::optional<pf::Data> imageData;
    };

    template <class T>
    T read(T Fields::*member) const {
        std::lock_guard lock(mutex_);
        return fields_.*member;
    }
    template <class T, class V>
    void write(T Fields::*member, V&& value) {
        std::lock_guard lock(mutex_);
        fields_.*member = std::forward<V>(value);
    }

    mutable std::mutex mutex_;
    Fields fields_;
};

}  // namespace vbase
