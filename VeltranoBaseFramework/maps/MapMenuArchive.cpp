/*
 * Lists the classes an archived map menu may be decoded into.
 */
#include "VeltranoBaseFramework/maps/MapMenuArchive.h"

#include "VeltranoBaseFramework/maps/BoundingRect.h"
#include "VeltranoBaseFramework/maps/MapArea.h"
#include "VeltranoBaseFramework/maps/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/MapParameterDescriptor.h"

namespace vbase {

pf::KeyedUnarchiver::AllowedClasses MapMenuArchive::allowedClasses() {
    using pf::KeyedUnarchiver;
    // MapProjection is absent from the list, in line with MapParameterDescriptor::encodeWithCoder,
    // which does not write the projection.
    return {KeyedUnarchiver::allowedClass<MapGroupDescriptor>(), KeyedUnarchiver::allowedClass<MapParameterDescriptor>(),
            KeyedUnarchiver::allowedClass<MapArea>(), KeyedUnarchiver::allowedClass<BoundingRect>()};
}

}  // namespace vbase
