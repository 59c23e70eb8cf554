/*
 * Checks inflating and deflating against stored sample files and against data packed on the spot.
 * Inflate returns an empty optional on failure and fills the error if it was given one, with
 * separate codes for a cut stream, a corrupt one and one that would grow past the cap.
 */
#include "platform/foundation/Gzip.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/FileManager.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A missing file fails the test here but still returns empty data, so callers can use the result
// without checking it.
pf::Data fixture(const std::string& name) {
    auto data = pf::FileManager::defaultManager().readFile(testsupport::TestEnvironment::fixture("gzip/" + name));
    EXPECT_TRUE(data) << name;
    return data.value_or(pf::Data{});
}

pf::Data bytes(const std::string& text) { return pf::Data(text.begin(), text.end()); }

TEST(GzipTest, InflatesGzipAndZlibStreams) {
    const pf::Data expected = fixture("sample.txt");
    // The call is the same for both containers, so inflate has to tell them apart from the stream
    // itself.
    for (const char* name : {"sample.txt.gz", "sample.txt.zlib"}) {
        pf::Error error;
        EXPECT_EQ(pf::Gzip::inflate(fixture(name), &error), expected) << name;
        EXPECT_FALSE(error) << name;
    }
}

TEST(GzipTest, JoinsConcatenatedMembers) {
    EXPECT_EQ(pf::Gzip::inflate(fixture("two-members.txt.gz")), bytes("first half\nsecond half\n"));
}

TEST(GzipTest, RefusesBadStreamsWithAReason) {
    // 1 << 20 is 1048576 zero bytes.
    const pf::Data deflated = *pf::Gzip::deflate(pf::Data(1 << 20, 0));
    struct Case {
        const char* what;
        pf::Data input;
        std::size_t cap;
        std::int64_t code;
    };
    // The first two use the default cap, so only the stream can be at fault. The third is a good
    // stream with a cap of 1048575, one byte less than it needs.
    const Case cases[] = {
        {"truncated", fixture("truncated.txt.gz"), pf::Gzip::kDefaultMaximumInflatedSize, pf::Gzip::kTruncatedStream},
        {"not compressed", fixture("sample.txt"), pf::Gzip::kDefaultMaximumInflatedSize, pf::Gzip::kCorruptStream},
        {"over the cap", deflated, (1 << 20) - 1, pf::Gzip::kTooLarge},
    };
    for (const Case& c : cases) {
        pf::Error error;
        EXPECT_FALSE(pf::Gzip::inflate(c.input, &error, c.cap)) << c.what;
        EXPECT_EQ(error.domain(), pf::Gzip::kErrorDomain) << c.what;
        EXPECT_EQ(error.code(), c.code) << c.what << ": " << error.localizedDescription();
    }
    // The cap is inclusive: a result of exactly 1048576 bytes passes. A null error pointer is
    // allowed.
    EXPECT_EQ(pf::Gzip::inflate(deflated, nullptr, 1 << 20)->size(), std::size_t{1} << 20);
}

TEST(GzipTest, DeflatesToGzipThatInflatesBack) {
    const pf::Data original = fixture("sample.txt");
    std::optional<pf::Data> packed = pf::Gzip::deflate(original);
    ASSERT_TRUE(packed);
    ASSERT_GE(packed->size(), 2u);
    // Each gzip member begins with the bytes 1f 8b; a zlib stream would not.
    EXPECT_EQ((*packed)[0], 0x1f);
    EXPECT_EQ((*packed)[1], 0x8b);
    EXPECT_LT(packed->size(), original.size());
    EXPECT_EQ(pf::Gzip::inflate(*packed), original);
}

TEST(GzipTest, EmptyDataStaysEmpty) {
    // The result is present but empty, not a failure. Deflate likewise adds no gzip header to
    // empty input.
    EXPECT_EQ(pf::Gzip::inflate({}), pf::Data{});
    EXPECT_EQ(pf::Gzip::deflate({}), pf::Data{});
}

}  // namespace
