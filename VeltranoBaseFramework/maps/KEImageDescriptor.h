#pragma once

#include <cstdint>
#include <memory>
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
// column) it names the tile file. There is no lock: the loaders write the fields from several
// threads, so a caller reads them only when `isLoading` is NO.
class KEImageDescriptor : public pf::Object {
public:
    bool isLoading() const { return isLoading_; }
    void setIsLoading(bool v) { isLoading_ = v; }
    bool needDownload() const { return needDownload_; }
    void setNeedDownload(bool v) { needDownload_ = v; }
    std::int32_t downloadFailedCount() const { return downloadFailedCount_; }
    // A failed download ends the load and asks for another one.
    void setDownloadFailedCount(std::int32_t count);

    // An opacity below 0.1 counts as unset and is stored back as 1.0; more than 1.0 reads as 1.0.
    float opacity();
    void setOpacity(float v) { opacity_ = v; }

    std::int32_t pressureLevel() const { return pressureLevel_; }
    void setPressureLevel(std::int32_t v) { pressureLevel_ = v; }
    std::int64_t row() const { return row_; }
    void setRow(std::int64_t v) { row_ = v; }
    std::int64_t col() const { return col_; }
    void setCol(std::int64_t v) { col_ = v; }
    std::int64_t zoomLevel() const { return zoomLevel_; }
    void setZoomLevel(std::int64_t v) { zoomLevel_ = v; }

    // The layer id; none for the background map.
    const std::optional<std::string>& parameter() const { return parameter_; }
    void setParameter(std::optional<std::string> v) { parameter_ = std::move(v); }
    const std::optional<pf::Date>& dtg() const { return dtg_; }
    void setDtg(std::optional<pf::Date> v) { dtg_ = v; }
    const std::shared_ptr<pf::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<pf::Image> v) { image_ = std::move(v); }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> v) { name_ = std::move(v); }
    // The caller's own identifier; the map service never reads it.
    const std::optional<std::string>& key() const { return key_; }
    void setKey(std::optional<std::string> v) { key_ = std::move(v); }
    // When the frame's data last changed; decides whether a cached tile is still fresh.
    const std::optional<pf::Date>& mtime() const { return mtime_; }
    void setMtime(std::optional<pf::Date> v) { mtime_ = v; }
    // Only pressure-level frames have one.
    const std::optional<std::string>& filename() const { return filename_; }
    void setFilename(std::optional<std::string> v) { filename_ = std::move(v); }
    // The raw body, kept where the picture alone is not enough.
    const std::optional<pf::Data>& imageData() const { return imageData_; }
    void setImageData(std::optional<pf::Data> v) { imageData_ = std::move(v); }

    void purgeImage();

    std::string description() const override;

private:
    bool isLoading_ = false;
    bool needDownload_ = false;
    std::int32_t downloadFailedCount_ = 0;
    float opacity_ = 1.0f;
    std::int32_t pressureLevel_ = 0;
    std::int64_t row_ = 0;
    std::int64_t col_ = 0;
    std::int64_t zoomLevel_ = 0;
    std::optional<std::string> parameter_;
    std::optional<pf::Date> dtg_;
    std::shared_ptr<pf::Image> image_;
    std::optional<std::string> name_;
    std::optional<std::string> key_;
    std::optional<pf::Date> mtime_;
    std::optional<std::string> filename_;
    std::optional<pf::Data> imageData_;
};

}  // namespace vbase
