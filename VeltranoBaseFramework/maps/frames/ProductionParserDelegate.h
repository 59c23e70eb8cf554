#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace vbase {

// Receives the frame list a frame-list parser read.
class ProductionParserDelegate : public virtual pf::Object {
public:
    virtual void didFinishDownloadWithResult(const pf::Object& parser, const pf::Dictionary& result) = 0;
    // `error` is empty when no XML reader could be made.
    virtual void didFailWithError(const pf::Object& /*parser*/, const pf::Error& /*error*/) {}
};

}  // namespace vbase
