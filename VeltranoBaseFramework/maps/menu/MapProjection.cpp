/*
 * Renders a projection as the inherited description followed by its projection string.
 */
#include "VeltranoBaseFramework/maps/menu/MapProjection.h"

#include "platform/foundation/Format.h"

namespace vbase {

std::string MapProjection::description() const {
    return pf::format("%@ %@", pf::Object::description(), projectionString_);
}

}  // namespace vbase
