/*
 * Keeps two opposite corners, archives them under four keys and derives a rectangle from them. The
 * separate frame is neither archived nor computed from the corners; its lock covers the frame
 * alone, so corner access across threads needs the caller's own synchronisation.
 */
#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace vbase {

BoundingRect::BoundingRect(pf::KeyedUnarchiver& coder)
    : latitude1_(coder.decodeFloatForKey("latitude1")),
      longitude1_(coder.decodeFloatForKey("longitude1")),
      latitude2_(coder.decodeFloatForKey("latitude2")),
      longitude2_(coder.decodeFloatForKey("longitude2")) {}

MapRect BoundingRect::frame() const {
    std::lock_guard lock(frameLock_);
    return frame_;
}

void BoundingRect::setFrame(const MapRect& frame) {
    std::lock_guard lock(frameLock_);
    frame_ = frame;
}

// Differences keep their sign: corners (lat 50, lon 5) and (lat 40, lon 15) give origin (5, 50),
// width 10 and height -10.
MapRect BoundingRect::boundingFrame() const {
    return {{longitude1_, latitude1_}, longitude2_ - longitude1_, latitude2_ - latitude1_};
}

// The keys must stay the same as in the decoding constructor; the order of the calls may differ
// because values are looked up by key.
void BoundingRect::encodeWithCoder(pf::KeyedArchiver& coder) const {
    coder.encodeFloat(static_cast<float>(latitude1_), "latitude1");
    coder.encodeFloat(static_cast<float>(latitude2_), "latitude2");
    coder.encodeFloat(static_cast<float>(longitude1_), "longitude1");
    coder.encodeFloat(static_cast<float>(longitude2_), "longitude2");
}

std::string BoundingRect::description() const {
    return pf::format("%@ lat1: %.2f lon1: %.2f lat2: %.2f lon2: %.2f", pf::Object::description(), latitude1_,
                      longitude1_, latitude2_, longitude2_);
}

}  // namespace vbase
