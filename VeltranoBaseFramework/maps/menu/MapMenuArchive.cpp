/*
 * Names the classes a keyed unarchiver is to accept when it reads a cached menu: groups and layers
 * as the entries, with areas and bounding rectangles for the places a layer covers.
 */
#include "VeltranoBaseFramework/maps/menu/MapMenuArchive.h"

#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"

namespace vbase {

pf::KeyedUnarchiver::AllowedClasses MapMenuArchive::allowedClasses() {
    using pf::KeyedUnarchiver;
    return {KeyedUnarchiver::allowedClass<MapGroupDescriptor>(), KeyedUnarchiver::allowedClass<MapParameterDescriptor>(),
            KeyedUnarchiver::allowedClass<MapArea>(), KeyedUnarchiver::allowedClass<BoundingRect>()};
}

}  // namespace vbase
