/*
 * Archives and restores a named zoom range with its list of rectangles. Decoding mirrors encoding
 * key by key, and both keep a missing rectangle list distinct from an empty one.
 */
#include "VeltranoBaseFramework/maps/menu/MapArea.h"

#include "VeltranoBaseFramework/maps/menu/MapArchiveValues.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace vbase {

// The list exists from the start because MapGribMenuFeedParser::startBoundingRect drops rectangles
// when it is null.
MapArea::MapArea() : boundingRects_(std::make_shared<BoundingRects>()) {}

MapArea::MapArea(pf::KeyedUnarchiver& coder)
    : name_(MapArchiveValues::text(coder.decodeObjectForKey("name"))),
      minZoom_(MenuNumber::fromValue(coder.decodeObjectForKey("minZoom"))),
      maxZoom_(MenuNumber::fromValue(coder.decodeObjectForKey("maxZoom"))) {
    const pf::Value rects = coder.decodeObjectForKey("boundingRects");
    const pf::Array* list = rects.array();
    if (!list) return;
    boundingRects_ = std::make_shared<BoundingRects>();
    for (const auto& element : *list) {
        // Elements that are not a BoundingRect are skipped, so the restored list can be shorter
        // than the archived one.
        if (auto rect = element.objectAs<BoundingRect>()) boundingRects_->push_back(std::move(rect));
    }
}

void MapArea::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeObject(MapArchiveValues::fromText(name_), "name");
    coder.encodeObject(minZoom_ ? minZoom_->toValue() : pf::Value(), "minZoom");
    coder.encodeObject(maxZoom_ ? maxZoom_->toValue() : pf::Value(), "maxZoom");
    // A null list writes no key and is decoded as null again, whereas an empty list writes an
    // empty array and comes back empty.
    if (!boundingRects_) return;
    pf::Array rects;
    rects.reserve(boundingRects_->size());
    for (const auto& rect : *boundingRects_) {
        if (rect) rects.emplace_back(rect);
    }
    coder.encodeObject(pf::Value(std::move(rects)), "boundingRects");
}

std::string MapArea::description() const {
    return pf::format("%@ name: %@ zoom: %@-%@", pf::Object::description(), name_,
                      minZoom_ ? minZoom_->toValue() : pf::Value(), maxZoom_ ? maxZoom_->toValue() : pf::Value());
}

}  // namespace vbase
