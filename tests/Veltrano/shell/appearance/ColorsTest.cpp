/*
 * Pins down the app's colours: which members hand out one and the same object, which channel
 * values they hold, and the hue the blues share. The members return references, so comparing
 * addresses tests identity while == tests the value. The last test reads one member from eight
 * threads and expects a single object.
 */
#include "Veltrano/shell/appearance/Colors.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using app::Colors;

namespace {

struct Rgb {
    int red, green, blue;
};

// Channels are given from 0 to 255 and compared as fractions, so 82 is checked as 82/255, about
// 0.322. The colour must also be fully opaque.
void expectRgb(const pf::Color& colour, Rgb expected) {
    EXPECT_DOUBLE_EQ(colour.red(), expected.red / 255.0);
    EXPECT_DOUBLE_EQ(colour.green(), expected.green / 255.0);
    EXPECT_DOUBLE_EQ(colour.blue(), expected.blue / 255.0);
    EXPECT_DOUBLE_EQ(colour.alpha(), 1.0);
}

}  // namespace

TEST(ColorsTest, SharedMembersAnswerTheVeryObjectTheyStandFor) {
    struct Identity {
        const char* name;
        // References rather than copies, as a copy would have an address of its own and fail the
        // comparison below.
        const pf::Color& member;
        const pf::Color& same;
    };
    const Identity identities[] = {
        {"barTint", Colors::barTint(), Colors::background()},
        {"daytime", Colors::daytime(), Colors::background()},
        {"obsDaytime", Colors::obsDaytime(), Colors::daytime()},
        {"obsNighttime", Colors::obsNighttime(), Colors::nighttime()},
        {"dayWeekend", Colors::dayWeekend(), Colors::header()},
        {"dayNormal", Colors::dayNormal(), Colors::background()},
        {"popoverBackground", Colors::popoverBackground(), Colors::background()},
        {"select", Colors::select(), Colors::rain()},
    };
    for (const auto& identity : identities) {
        EXPECT_EQ(&identity.member, &identity.same) << identity.name;
    }
}

TEST(ColorsTest, WindThemeMaxIsEqualToRedButItsOwnObject) {
    EXPECT_EQ(Colors::windThemeMax(), Colors::windThemeRed());
    // Equal values do not make them one object, so code that compares addresses can tell the two
    // apart. The next check shows that repeated calls return the same object and not a fresh one.
    EXPECT_NE(&Colors::windThemeMax(), &Colors::windThemeRed());
    EXPECT_EQ(&Colors::windThemeMax(), &Colors::windThemeMax());
}

TEST(ColorsTest, RgbMembersHoldTheirChannels) {
    expectRgb(Colors::header(), {0, 82, 169});
    expectRgb(Colors::nighttime(), {0, 80, 160});
    expectRgb(Colors::tableSeparator(), {0, 70, 128});
    expectRgb(Colors::ovYellow(), {255, 221, 0});
    expectRgb(Colors::rain(), {64, 191, 255});
    expectRgb(Colors::midnightBlue(), {0, 49, 89});
    expectRgb(Colors::alertLevel1(), {255, 186, 0});
    expectRgb(Colors::alertLevel2(), {255, 114, 13});
    expectRgb(Colors::alertLevel3(), {204, 36, 20});
    expectRgb(Colors::windThemeRed(), {172, 0, 10});
    expectRgb(Colors::windThemeYellow(), {225, 223, 3});
    expectRgb(Colors::windThemeGreen(), {0, 172, 76});
    EXPECT_EQ(Colors::tint(), pf::Color::whiteColor());
    EXPECT_EQ(Colors::windThemeLow(), pf::Color::clearColor());
}

TEST(ColorsTest, TheBluesUseHue207Over359) {
    // The hue is 207/359, about 0.5766, while 207/360 would be 0.575; the tolerance is far too
    // small to let one pass for the other.
    EXPECT_NEAR(Colors::kBlueHue, 0.5766016713, 1e-10);
    struct Blue {
        const pf::Color& colour;
        double brightness;
    };
    // The three share hue and full saturation and differ only in brightness.
    for (const Blue& blue : {Blue{Colors::background(), 0.75}, Blue{Colors::windThemeBorderNormal(), 0.6},
                             Blue{Colors::windThemeBorderDark(), 0.48}}) {
        const auto hsb = blue.colour.hsb();
        EXPECT_NEAR(hsb.hue, 0.5766016713, 1e-9);
        EXPECT_NEAR(hsb.saturation, 1.0, 1e-9);
        EXPECT_NEAR(hsb.brightness, blue.brightness, 1e-9);
        EXPECT_DOUBLE_EQ(blue.colour.alpha(), 1.0);
    }
    // 207/360 would give a visibly different green channel.
    const auto wrong = pf::Color::colorWithHue(207.0 / 360.0, 1.0, 0.75);
    EXPECT_NE(Colors::background(), wrong);
}

TEST(ColorsTest, ConcurrentFirstReadsShareOneObject) {
    // Sized up front so that each thread writes a slot of its own and no slot moves; this needs no
    // lock, because the slots are read only after the joins.
    std::vector<const pf::Color*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = &Colors::windThemeBorderDark(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto* colour : seen) {
        EXPECT_EQ(colour, seen.front());
    }
}
