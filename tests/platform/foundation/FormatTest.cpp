/*
 * Compares the text that pf::format gives with the text expected, table by table. The first table
 * holds the usual printf conversions, the second the %@ conversion, which takes an argument's
 * description, and the third arguments that do not fit their conversion. Such mismatches must give
 * defined text, where C's printf would have undefined behaviour.
 */
#include "platform/foundation/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// A fixed description lets the tests see that %@ reaches the override, both through a shared
// pointer and for an object passed directly.
struct Record : pf::Object {
    std::string description() const override { return "<Record 7>"; }
};

// The result is computed while the table is built, so the loops only compare finished strings.
struct Case {
    std::string got;
    const char* expected;
};

TEST(FormatTest, ConversionsAsPrintfDoes) {
    // Exact halves round to the even neighbour: 12.5 gives 12, 13.5 gives 14 and 2.25 gives 2.2.
    // For %d only the low 32 bits count, so 2^32 + 5 prints as 5, while %lld prints it whole.
    const Case cases[] = {
        {pf::format("%@/%@", "a", std::string("b")), "a/b"},
        {pf::format("%0.0f %@", 12.5, "km/h"), "12 km/h"},
        {pf::format("%0.0f %@", 13.5, "km/h"), "14 km/h"},
        {pf::format("prec%04d", 7), "prec0007"},
        {pf::format("%d%@", 21, "°C"), "21°C"},
        {pf::format("%.1f|%2.2f|%04.2f", 2.26, 3.14159, 1.5), "2.3|3.14|1.50"},
        {pf::format("%2.0f%%", 55.5), "56%"},
        {pf::format("%ld %lld %i", 1234567890123L, -5LL, 42), "1234567890123 -5 42"},
        {pf::format("%lu", std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {pf::format("%x %X %02x %o", 255, 255, 10, 8), "ff FF 0a 10"},
        {pf::format("%c%c", 'o', 'k'), "ok"},
        {pf::format("[%5s|%-5s|%.3s]", "ab", "cd", "abcdef"), "[   ab|cd   |abc]"},
        {pf::format("%+d % d %-4d|", 3, 3, 3), "+3  3 3   |"},
        {pf::format("%2ld", 5L), " 5"},
        {pf::format("%2f", 1.0), "1.000000"},
        {pf::format("%d", std::int64_t{(1LL << 32) + 5}), "5"},  // an int is read, as the platform does
        {pf::format("%lld", std::int64_t{(1LL << 32) + 5}), "4294967301"},
        {pf::format("100%%"), "100%"},
        {pf::format("%--+-+4d|%0000005.1f", 7, 2.25), "+7  |002.2"},  // repeated flags count once
        {pf::format("%1e", 1e300), "1.000000e+300"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
    // Fields wider than a short number still come out whole.
    EXPECT_EQ(pf::format("%70d|", 5), std::string(69, ' ') + "5|");
    // "1.50" takes 4 of the 70 columns, and the minus flag puts the other 66 as spaces behind it.
    EXPECT_EQ(pf::format("%-70.2f|", 1.5), "1.50" + std::string(66, ' ') + "|");
}

TEST(FormatTest, ObjectConversionTakesDescriptions) {
    // A real without a fraction prints without a decimal point. An empty optional, a null value
    // and a null C string all become "(null)".
    const Case cases[] = {
        {pf::format("%@", pf::Value(2.0)), "2"},
        {pf::format("%@", pf::Value(2.5)), "2.5"},
        {pf::format("%@", 42), "42"},
        {pf::format("%@", pf::Value(pf::Array{1, "b"})), "(1, b)"},
        {pf::format("%@", std::make_shared<Record>()), "<Record 7>"},
        {pf::format("%@", Record()), "<Record 7>"},
        {pf::format("%@", std::optional<std::string>()), "(null)"},
        {pf::format("%@", std::optional<std::string>("set")), "set"},
        {pf::format("%@", pf::Error("OVDownloadPending", -9998)), "Error Domain=OVDownloadPending Code=-9998 \"OVDownloadPending error -9998\""},
        {pf::format("%@, %@", pf::Value(), static_cast<const char*>(nullptr)), "(null), (null)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(FormatTest, MismatchesRenderSensibly) {
    // The width still applies to a text in a number's place: %5.1f pads "x" to five columns. A
    // missing argument gives "(null)" even for a number, whereas a null value that was passed to
    // %d gives 0.
    const Case cases[] = {
        {pf::format("%d", "abc"), "abc"},          // a text where a number was expected
        {pf::format("%5.1f", "x"), "    x"},
        {pf::format("%d", 7.9), "7"},               // a real read as an integer
        {pf::format("%f", 3), "3.000000"},          // an integer read as a real
        {pf::format("%i", true), "1"},
        {pf::format("%d and %@ and %s", 1), "1 and (null) and (null)"},  // too few arguments
        {pf::format("%d", pf::Value()), "0"},
        {pf::format("%k %", 1), "%k %"},            // unknown conversion, dangling percent
        {pf::format("%@", 1, 2, 3), "1"},           // extra arguments are ignored
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

}  // namespace
