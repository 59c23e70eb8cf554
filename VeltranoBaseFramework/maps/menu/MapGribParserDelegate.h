#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace vbase {

// Receives the pressure-level menu a pressure-level parser read. Its messages have the same
// signatures as MapParserDelegate's, so one implementation in the map service serves both.
class MapGribParserDelegate : public virtual pf::Object {
public:
    // The top-level entries.
    virtual void didFinishDownloadWithResult(const pf::Object& parser, const pf::Array& result) = 0;
    // `error` is empty when no XML parser could be made for the data.
    virtual void didFailWithError(const pf::Object& /*parser*/, const pf::Error& /*error*/) {}
};

}  // namespace vbase
