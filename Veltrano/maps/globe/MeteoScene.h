#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/maps/geometry/MapRect.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"

namespace pf {
class Image;
class KeyedUnarchiver;
}  // namespace pf

namespace app {

// One view of the map as the sister globe application takes it over: a title, the data type of
// the layer, the visible map rectangle in degrees (x west, y north, height negative) and an
// optional picture. Archived with keyed coding under the class name "MeteoScene".
class MeteoScene : public pf::Object, public pf::Coding {
public:
    static constexpr const char* kClassName = "MeteoScene";
    static constexpr const char* kTitleKey = "title";
    static constexpr const char* kDataTypeKey = "dataType";
    static constexpr const char* kViewRectKey = "viewRect";
    static constexpr const char* kImageKey = "image";

    MeteoScene() = default;
    MeteoScene(std::optional<std::string> title, std::int32_t dataType, const vbase::MapRect& viewRect,
               std::shared_ptr<const pf::Image> image);
    // A missing rectangle stays zero, a missing data type 0, an unreadable picture none.
    explicit MeteoScene(pf::KeyedUnarchiver& coder);

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    std::int32_t dataType() const { return dataType_; }
    void setDataType(std::int32_t type) { dataType_ = type; }
    vbase::MapRect viewRect() const { return viewRect_; }
    void setViewRect(const vbase::MapRect& rect) { viewRect_ = rect; }
    const std::shared_ptr<const pf::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const pf::Image> image) { image_ = std::move(image); }

    std::string className() const override { return kClassName; }
    // The rectangle in the platform's dictionary form ("X", "Y", "Width", "Height"); the picture
    // as PNG data, left out when there is none.
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;

private:
    std::optional<std::string> title_;
    std::int32_t dataType_ = 0;
    vbase::MapRect viewRect_;
    std::shared_ptr<const pf::Image> image_;
};

}  // namespace app
