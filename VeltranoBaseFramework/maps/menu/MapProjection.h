/*
 * Holds a layer's projection string and its numeric settings behind plain getters and setters that
 * neither check nor convert. The numbers start at 0, so one that was not set cannot be told from
 * one set to 0, whereas the string has a separate absent state. Nothing here locks, so a writer
 * must not run beside a reader.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

namespace vbase {

// The projection data the menu gives for a layer. Kept for the layer only; it is not archived.
class MapProjection : public pf::Object {
public:
    const std::optional<std::string>& projectionString() const { return projectionString_; }
    void setProjectionString(std::optional<std::string> v) { projectionString_ = std::move(v); }
    float geoPixelWidthMeter() const { return geoPixelWidthMeter_; }
    void setGeoPixelWidthMeter(float v) { geoPixelWidthMeter_ = v; }
    float geoPixelHeightMeter() const { return geoPixelHeightMeter_; }
    void setGeoPixelHeightMeter(float v) { geoPixelHeightMeter_ = v; }
    float pixelOffsetX() const { return pixelOffsetX_; }
    void setPixelOffsetX(float v) { pixelOffsetX_ = v; }
    float pixelOffsetY() const { return pixelOffsetY_; }
    void setPixelOffsetY(float v) { pixelOffsetY_ = v; }
    float velocityScale() const { return velocityScale_; }
    void setVelocityScale(float v) { velocityScale_ = v; }
    std::uint64_t pixelCountWidth() const { return pixelCountWidth_; }
    void setPixelCountWidth(std::uint64_t v) { pixelCountWidth_ = v; }
    std::uint64_t pixelCountHeight() const { return pixelCountHeight_; }
    void setPixelCountHeight(std::uint64_t v) { pixelCountHeight_ = v; }

    // Leaves the numeric settings out.
    std::string description() const override;

private:
    std::optional<std::string> projectionString_;
    float geoPixelWidthMeter_ = 0;
    float geoPixelHeightMeter_ = 0;
    float pixelOffsetX_ = 0;
    float pixelOffsetY_ = 0;
    float velocityScale_ = 0;
    // Both counts are unsigned: a negative argument to a setter wraps to a huge number.
    std::uint64_t pixelCountWidth_ = 0;
    std::uint64_t pixelCountHeight_ = 0;
};

}  // namespace vbase
