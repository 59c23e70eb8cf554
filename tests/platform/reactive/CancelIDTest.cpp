#include "platform/reactive/CancelID.h"

#include <gtest/gtest.h>

pf::CancelID otherFileRequestId();

namespace {

struct RequestId {};
struct OtherRequest {};

// Two source files each keep a private request kind of the same name; cancelling one must
// never cancel the other.
TEST(CancelIDTest, PrivateRequestKindsOfTheSameNameInTwoFilesDiffer) {
    EXPECT_NE(pf::CancelID::of<RequestId>(), otherFileRequestId());
    EXPECT_EQ(otherFileRequestId(), otherFileRequestId());
    EXPECT_EQ(pf::CancelID::of<RequestId>(), pf::CancelID::of<RequestId>());
    EXPECT_NE(pf::CancelID::of<RequestId>(), pf::CancelID::of<OtherRequest>());
    EXPECT_NE(pf::CancelID::of<RequestId>("a"), pf::CancelID::of<RequestId>("b"));
    const pf::CancelID a = pf::CancelID::of<RequestId>(), b = otherFileRequestId();
    EXPECT_TRUE((a < b) != (b < a));
}

}  // namespace
