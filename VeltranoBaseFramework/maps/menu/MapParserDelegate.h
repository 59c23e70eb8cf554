#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace vbase {

// Receives what a map-menu parser read. `parser` is the reporting parser; the map service, which
// serves several kinds of parser, tells them apart by its dynamic type.
class MapParserDelegate : public virtual pf::Object {
public:
    // The top-level groups and layers, in document order.
    virtual void didFinishDownloadWithResult(const pf::Object& parser, const pf::Array& result) = 0;
    // `error` is empty when no XML reader could be made.
    virtual void didFailWithError(const pf::Object& /*parser*/, const pf::Error& /*error*/) {}
};

}  // namespace vbase
