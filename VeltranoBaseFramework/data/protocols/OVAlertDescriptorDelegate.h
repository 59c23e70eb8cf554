#pragma once

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace vbase {

class OVAlertDescriptor;

// Answers the texts of a warning's type.
class OVAlertDescriptorDelegate : public virtual pf::Object {
public:
    // "title", "description", "imageSrc" and "extendedTitle"; an empty dictionary when the type
    // is unknown.
    virtual pf::Dictionary configForDescriptor(const OVAlertDescriptor& descriptor) = 0;
};

}  // namespace vbase
