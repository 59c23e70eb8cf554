#include "platform/reactive/CancelID.h"

namespace {
struct RequestId {};
}  // namespace

// A request kind private to another source file, with the same name as the test's own.
pf::CancelID otherFileRequestId() { return pf::CancelID::of<RequestId>(); }
