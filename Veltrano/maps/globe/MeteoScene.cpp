/*
 * Holds one map view and converts it to and from a keyed archive. Encoder and decoder use the same
 * keys, and the same field names inside the rectangle, so both have to change together. Entries
 * missing from an archive leave their members at the defaults.
 */
#include "Veltrano/maps/globe/MeteoScene.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/graphics/Image.h"

namespace app {

namespace {

// A field that is missing or not a number counts as 0, so the other fields of the rectangle are
// still used.
double number(const pf::Dictionary& rect, const char* key) {
    const auto found = rect.find(key);
    return found == rect.end() ? 0 : found->second.numberValue().value_or(0);
}

}  // namespace

MeteoScene::MeteoScene(std::optional<std::string> title, std::int32_t dataType, const vbase::MapRect& viewRect,
                       std::shared_ptr<const pf::Image> image)
    : title_(std::move(title)), dataType_(dataType), viewRect_(viewRect), image_(std::move(image)) {}

MeteoScene::MeteoScene(pf::KeyedUnarchiver& coder) {
    const pf::Value title = coder.decodeObjectForKey(kTitleKey);
    // An entry of another type is ignored and the title stays unset.
    if (const auto* text = title.string()) title_ = *text;
    dataType_ = coder.decodeInt32ForKey(kDataTypeKey);
    const pf::Value rect = coder.decodeObjectForKey(kViewRectKey);
    if (const auto* fields = rect.dictionary()) {
        viewRect_ = {{number(*fields, "X"), number(*fields, "Y")}, number(*fields, "Width"), number(*fields, "Height")};
    }
    const pf::Value image = coder.decodeObjectForKey(kImageKey);
    if (const auto* bytes = image.data()) {
        if (auto picture = pf::Image::decode(*bytes)) image_ = std::make_shared<const pf::Image>(std::move(*picture));
    }
}

void MeteoScene::encodeWithCoder(pf::KeyedArchiver& coder) const {
    // Without a title no key is written, so decoding gives no title again and not an empty one.
    if (title_) coder.encodeObject(pf::Value(*title_), kTitleKey);
    coder.encodeInt32(dataType_, kDataTypeKey);
    // The four numbers go as one unit.
    coder.encodeObject(pf::Value(pf::Dictionary{{"X", pf::Value(viewRect_.origin.x)},
                                                {"Y", pf::Value(viewRect_.origin.y)},
                                                {"Width", pf::Value(viewRect_.width)},
                                                {"Height", pf::Value(viewRect_.height)}}),
                       kViewRectKey);
    if (!image_) return;
    // A picture that cannot be turned into PNG is left out; the rest of the scene is still
    // archived.
    if (auto png = image_->pngData()) coder.encodeObject(pf::Value(std::move(*png)), kImageKey);
}

}  // namespace app
