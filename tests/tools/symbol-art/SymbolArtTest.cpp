/*
 * Holds three things against each other: the list of layer names, the layers that symbol codes ask
 * for, and the pictures the painter makes. layerNames works out the layers of a code on its own,
 * and each name it gives for the feed server's symbols and for some hand-picked codes has to be in
 * the list. The painter then has to draw every listed name in both styles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <set>
#include <string>

#include "platform/foundation/Format.h"
#include "tools/feed-server/PresentWeather.h"
#include "tools/symbol-art/SymbolNames.h"
#include "tools/symbol-art/SymbolPainter.h"

namespace {

using symbolart::SymbolNames;

// The layer names a symbol code asks for, by the naming rules of the composition: cloud digit
// (plus 3 under lightning, none above 8), "prec%04d" of the precipitation digits (with
// "noshadow_" under cloud digit 9 unless the intensity digit is 9), warning digit or "storm".
std::set<std::string> layerNames(std::uint64_t code) {
    std::set<std::string> names;
    // The remainders cut digits off the left. For 1912000, m is 912000, p is 12000, and r and w
    // are 0: the result is the sun and noshadow_prec1200, with no cloud, since m lies above
    // 900000.
    const std::uint64_t m = code % 1000000;
    const std::uint64_t p = code % 100000;
    const std::uint64_t r = code % 100;
    const std::uint64_t w = code % 10;
    // Values of 10 to 19 in the last two digits count only when p is above 99909, so 99910 means
    // lightning and 12010 does not.
    const bool lightning = (r >= 20 && r <= 59) || (r >= 10 && r <= 19 && p > 99909);
    if (code >= 1000000 && code <= 1999999) names.insert("sun");
    const std::uint64_t cloud = m >= 100000 && m <= 900000 ? m / 100000 : 0;
    // Cloud digit 5 becomes cloud8 under lightning, while 6 would become 9 and so adds no layer.
    if (cloud != 0 && cloud + (lightning ? 3 : 0) <= 8) names.insert(pf::format("cloud%lu", cloud + (lightning ? 3 : 0)));
    if (p >= 10000) {
        const std::string prec = pf::format("prec%04d", p / 10);
        names.insert(m >= 900000 && (p / 1000) % 10 <= 8 ? "noshadow_" + prec : prec);
    }
    // The digit 2 means storm only from 9999990 upwards: 9999992 gives storm, 1000002 gives warn2.
    if (w != 0) names.insert(w == 2 && code > 9999989 ? "storm" : pf::format("warn%d", w));
    return names;
}

TEST(SymbolArtTest, TheListFollowsTheNameRules) {
    const std::vector<std::string> names = SymbolNames::all();
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    const std::regex rule("sun|moon[1-8]|cloud[1-8]|(noshadow_)?prec[1-4][1-3][01][02]|prec999[19]|warn[1-9]|storm");
    for (const std::string& name : names) EXPECT_TRUE(std::regex_match(name, rule)) << name;
    // The rule allows 4 × 3 × 2 × 2 = 48 ordinary names, and prec9991 and prec9999 make 50. Names
    // with the noshadow_ prefix do not start with prec and are not counted.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("prec", 0) == 0; }), 50);
    // In order: sun, moons, clouds, the 48 precipitation names with and without shadow, the two
    // special ones, warnings and storm, 125 in all. A new layer has to change this sum and the
    // pattern above.
    EXPECT_EQ(names.size(), 1u + 8 + 8 + 2 * 48 + 2 + 9 + 1);
}

TEST(SymbolArtTest, EveryLayerTheFeedServerCanAskForIsDrawn) {
    const std::vector<std::string> names = SymbolNames::all();
    const std::set<std::string> drawn(names.begin(), names.end());
    const int codes[] = {0, 1, 2, 3, 10, 51, 53, 55, 61, 63, 65, 68, 69, 71, 73, 75, 80, 81, 82, 83, 84, 85, 86, 95, 97};
    for (int n = 0; n <= 8; ++n) {
        for (const int ww : codes) {
            for (const bool day : {true, false}) {
                for (const std::string& name : layerNames(tools::PresentWeather::symbol(n, ww, day))) {
                    EXPECT_TRUE(drawn.count(name)) << name << " for n " << n << ", ww " << ww;
                }
            }
        }
    }
    // Lightning alone, the special code's mark, every warning and the storm.
    for (const std::uint64_t code : {1009991ull, 1999999ull, 9999992ull, 1000001ull, 1000009ull, 1912000ull}) {
        for (const std::string& name : layerNames(code)) EXPECT_TRUE(drawn.count(name)) << name << " for " << code;
    }
}

TEST(SymbolArtTest, EachLayerIsAFullCanvasSquareWithSomethingOnIt) {
    for (const auto* style : {"full", "plain"}) {
        const symbolart::SymbolPainter painter(symbolart::ArtStyle::named(style));
        for (const std::string& name : SymbolNames::all()) {
            const std::optional<pf::Image> image = painter.paint(name);
            ASSERT_TRUE(image) << name;
            EXPECT_EQ(image->width(), 192);
            EXPECT_EQ(image->height(), 192);
            const pf::Data& bytes = image->bytes();
            bool painted = false;
            // Looks at every fourth byte from index 3, the alpha of a four-byte pixel, and stops
            // at the first that is not fully transparent.
            for (std::size_t i = 3; i < bytes.size() && !painted; i += 4) painted = bytes[i] != 0;
            EXPECT_TRUE(painted) << style << " " << name;
        }
        // Names just outside the allowed digits give no picture at all, rather than an empty one.
        EXPECT_FALSE(painter.paint("cloud9"));
        EXPECT_FALSE(painter.paint("prec5110"));
        EXPECT_FALSE(painter.paint("warn0"));
    }
}

}  // namespace
