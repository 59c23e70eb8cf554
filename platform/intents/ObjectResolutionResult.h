#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/intents/ResolutionKind.h"

namespace pf {

// A resolution over objects. Only typed subclasses make results, so that a result never holds
// an object of another type than its parameter's.
class ObjectResolutionResult {
public:
    ResolutionKind kind() const { return kind_; }
    const std::vector<ObjectPtr>& objects() const { return objects_; }

    static ObjectResolutionResult needsValue() { return ObjectResolutionResult(ResolutionKind::needsValue, {}); }
    static ObjectResolutionResult notRequired() { return ObjectResolutionResult(ResolutionKind::notRequired, {}); }
    static ObjectResolutionResult unsupported() { return ObjectResolutionResult(ResolutionKind::unsupported, {}); }

protected:
    ObjectResolutionResult(ResolutionKind kind, std::vector<ObjectPtr> objects)
        : kind_(kind), objects_(std::move(objects)) {}

private:
    ResolutionKind kind_;
    std::vector<ObjectPtr> objects_;
};

}  // namespace pf
