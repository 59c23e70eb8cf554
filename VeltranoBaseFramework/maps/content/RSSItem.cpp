/*
 * Builds an item's text form by formatting its six optional fields in one call.
 */
#include "VeltranoBaseFramework/maps/content/RSSItem.h"

#include "platform/foundation/Format.h"

namespace vbase {

std::string RSSItem::description() const {
    return pf::format("%@ \n %@ \n %@ \n %@ \n %@ \n %@", title_, desc_, linkUrl_, guidUrl_, pubDate_, mediaUrl_);
}

}  // namespace vbase
