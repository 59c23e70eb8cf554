/*
 * Checks gzip packing and unpacking against fixture files and against each other. Failure is
 * reported as an empty optional, which is distinct from the empty data that empty input gives.
 */
#include "VeltranoBaseFramework/data/extensions/DataCompression.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/FileManager.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A file that cannot be read is reported by name, but the test carries on with empty data, since
// EXPECT does not return.
pf::Data fixture(const std::string& name) {
    auto data = pf::FileManager::defaultManager().readFile(testsupport::TestEnvironment::fixture("gzip/" + name));
    EXPECT_TRUE(data) << name;
    return data.value_or(pf::Data{});
}

TEST(DataCompression, InflatesGzipAndZlibStreams) {
    const pf::Data expected = fixture("sample.txt");
    EXPECT_EQ(vbase::gzipInflate(fixture("sample.txt.gz")), expected);
    EXPECT_EQ(vbase::gzipInflate(fixture("sample.txt.zlib")), expected);
}

TEST(DataCompression, IncompleteStreamsGiveNone) {
    EXPECT_FALSE(vbase::gzipInflate(fixture("truncated.txt.gz")));
    EXPECT_FALSE(vbase::gzipInflate(fixture("sample.txt")));
    pf::Data halfHeader = fixture("sample.txt.gz");
    // Five bytes end inside the ten-byte gzip header, before the compressed data begins.
    halfHeader.resize(5);
    EXPECT_FALSE(vbase::gzipInflate(halfHeader));
}

TEST(DataCompression, EmptyDataStaysEmpty) {
    EXPECT_EQ(vbase::gzipInflate({}), pf::Data{});
    EXPECT_EQ(vbase::gzipDeflate({}), pf::Data{});
}

TEST(DataCompression, DeflatesToAGzipStream) {
    const pf::Data original = fixture("sample.txt");
    const std::optional<pf::Data> packed = vbase::gzipDeflate(original);
    ASSERT_TRUE(packed);
    ASSERT_GE(packed->size(), 2u);
    // 0x1f 0x8b is the gzip signature, which tells the result from a zlib stream.
    EXPECT_EQ((*packed)[0], 0x1f);
    EXPECT_EQ((*packed)[1], 0x8b);
    EXPECT_EQ(vbase::gzipInflate(*packed), original);
}

}  // namespace
