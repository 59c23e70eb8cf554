/*
 * Checks which ticks, time labels, weekday names and day lines the slider annotations produce for
 * a list of dates, without drawing anything. A case goes through marksFor(), which builds a new
 * view, sets the offset and the forecast start, hands over the dates and asks for the marks at the
 * view's size. The expected positions follow from one layout: the dates spread evenly from the
 * offset to the width less the offset. Expected texts depend on the locale and the device idiom,
 * which the fixture sets and puts back.
 */
#include "Veltrano/maps/player/OVSliderAnnotations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Environment.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/graphics/text/TextLayout.h"
#include "platform/ui/view/Device.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::OVSliderAnnotations;
using Marks = OVSliderAnnotations::Marks;

constexpr double kOffset = 24;
constexpr double kHeight = 50;

// Measures with the annotations' own font size and no bounding size, so the expected label spacing
// comes from the text layout itself and holds whatever font the platform supplies.
double textWidth(const std::string& text) {
    pf::TextAttributes attributes;
    attributes.font = pf::Font::systemFontOfSize(OVSliderAnnotations::kFontSize);
    return pf::TextLayout::boundingRect(pf::AttributedString(text, attributes), {}).size().width;
}

std::vector<std::string> textsOf(const std::vector<OVSliderAnnotations::Text>& texts) {
    std::vector<std::string> out;
    for (const auto& text : texts) out.push_back(text.text);
    return out;
}

class OVSliderAnnotationsTest : public ::testing::Test {
protected:
    // The expected texts, such as "16.12.26" and "Mi.", are German forms, so the locale has to
    // stand before a view formats anything.
    OVSliderAnnotationsTest() { pf::Environment::current().setLocaleIdentifier("de_DE"); }
    ~OVSliderAnnotationsTest() override {
        // The current device is shared by the whole process, so the Pad idiom one case sets would
        // otherwise carry over and turn "Mi." into "Mittwoch" in later cases.
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
    }

    // 2026-12-16 (a Wednesday) at a time in Berlin, the days and minutes counted on from it.
    static pf::Date berlin(int hour, int minute = 0, int day = 16) {
        pf::Calendar calendar(*pf::TimeZone::named("Europe/Berlin"));
        pf::Calendar::Components fields;
        fields.year = 2026, fields.month = 12, fields.day = day, fields.hour = hour, fields.minute = minute, fields.second = 0;
        return *calendar.date(fields);
    }
    // Counts in elapsed seconds, not calendar days. Berlin changes no clocks in mid-December, so
    // 86400 seconds still lead to the same time on the next day. An interval of 0 gives equal
    // dates.
    static std::vector<pf::Date> every(pf::Date first, double seconds, int count) {
        std::vector<pf::Date> dates;
        for (int i = 0; i < count; ++i) dates.push_back(first.dateByAddingTimeInterval(i * seconds));
        return dates;
    }

    // Replaces the view on each call, so nothing set for one case reaches the next. The default
    // xstart of 1 puts the forecast start at the right edge, beyond the last tick.
    Marks marksFor(std::vector<pf::Date> dates, double width, double xstart = 1) {
        view = std::make_shared<OVSliderAnnotations>(pf::Rect{0, 0, width, kHeight});
        view->setOffset(kOffset);
        view->setXstartForecast(xstart);
        view->setDtgs(std::move(dates));
        return view->marksForSize({width, kHeight});
    }

    testsupport::TestEnvironment environment;
    std::shared_ptr<OVSliderAnnotations> view;
};

TEST_F(OVSliderAnnotationsTest, TimesOrDatesByTheFirstInterval) {
    struct Case {
        std::vector<pf::Date> dates;
        std::string firstLabel;
    };
    // The gap between the first two dates decides: 86399 seconds still gives times, while 86400, a
    // full day, gives dates. A single date has no gap and gets its time.
    const std::vector<Case> cases = {
        {every(berlin(22), 600, 4), "22:00"},
        {every(berlin(22), 86399, 4), "22:00"},
        {every(berlin(22), 86400, 4), "16.12.26"},
        {{berlin(9, 5)}, "09:05"},
    };
    for (const Case& c : cases) {
        const Marks marks = marksFor(c.dates, 600);
        ASSERT_FALSE(marks.timeLabels.empty());
        EXPECT_EQ(marks.timeLabels.front().text, c.firstLabel);
    }
    EXPECT_TRUE(marksFor({}, 600).ticks.empty());
    EXPECT_TRUE(marksFor({}, 600).timeLabels.empty());
}

TEST_F(OVSliderAnnotationsTest, EveryKthTickIsLabelledAndNarrowTicksAreLeftOut) {
    // A time label needs the width of the wider of midnight and eleven at night, and a blank.
    const double labelW = std::max(textWidth("00:00"), textWidth("23:00")) + textWidth(" ");
    struct Case {
        int count;
        double width;
        bool allTicks;
    };
    const std::vector<Case> cases = {
        {11, 248, true},     // step 20
        {61, 348, true},     // step 5: still every tick
        {62, 348, false},    // step just under 5
        {5000, 300, false},  // no k up to 300 is enough: 300
    };
    for (const Case& c : cases) {
        const Marks marks = marksFor(every(berlin(0), 300, c.count), c.width);
        // The ticks share the width less an offset on both sides: 248 points and 11 dates give
        // (248 - 48) / 10 = 20.
        const float step = static_cast<float>((c.width - 2 * kOffset) / (c.count - 1));
        // Looks for the smallest k whose labels, k steps apart, are further apart than one label
        // is wide. When no candidate fits, the starting value of 300 stays.
        int k = 300;
        for (int candidate = 1; candidate <= 300; ++candidate) {
            if (labelW / candidate < step) {
                k = candidate;
                break;
            }
        }
        // Labels sit on the indices 0, k, 2k and so on, hence the whole-number division and the
        // one for index 0. With 5000 dates and k = 300 that is 4999 / 300 + 1 = 17.
        const std::size_t labels = static_cast<std::size_t>((c.count - 1) / k + 1);
        EXPECT_EQ(marks.timeLabels.size(), labels) << c.count;
        EXPECT_EQ(marks.ticks.size(), c.allTicks ? static_cast<std::size_t>(c.count) : labels) << c.count;
        // With 5000 dates a step is about 0.05 points, so even 300 steps cover just some 15 points
        // and the labels cannot be expected to keep apart.
        if (c.count < 5000) {
            EXPECT_GT(k * step, labelW) << "labels keep apart";
            EXPECT_LE((k - 1) * step, labelW) << "and no further than they need";
        } else {
            EXPECT_EQ(k, 300);
        }
        // Labelled ticks start just under the label, the others a little lower.
        for (const auto& tick : marks.ticks) {
            // A tick does not say whether it is labelled, so it is matched by position. The
            // tolerance of one point is needed because a label's origin is rounded, which moves
            // its centre off the tick by up to half a point.
            const bool labelled = std::ranges::any_of(marks.timeLabels, [&](const auto& label) {
                return std::abs(label.origin.x + label.size.width / 2 - tick.from.x) <= 1;
            });
            EXPECT_EQ(tick.from.y, labelled ? marks.timeLabels.front().size.height - 1 : marks.timeLabels.front().size.height + 1)
                << tick.from.x;
            EXPECT_EQ(tick.to.y, kHeight / 2);
        }
    }
}

TEST_F(OVSliderAnnotationsTest, TicksFromTheForecastStartOnAreYellow) {
    // Ticks at 24, 44, …, 224; the view's width times xstart is 124, the sixth tick.
    const Marks marks = marksFor(every(berlin(10), 600, 11), 248, 0.5);
    ASSERT_EQ(marks.ticks.size(), 11u);
    for (std::size_t i = 0; i < marks.ticks.size(); ++i) {
        EXPECT_EQ(marks.ticks[i].from.x, 24 + 20.0 * static_cast<double>(i));
        EXPECT_EQ(marks.ticks[i].colour, i < 5 ? pf::Color::whiteColor() : app::Colors::ovYellow()) << i;
    }
    // A label takes its colour by its centre, not its left edge, so it agrees with the tick it
    // belongs to.
    for (const auto& label : marks.timeLabels) {
        EXPECT_EQ(label.colour, label.origin.x + label.size.width / 2 < 124 ? pf::Color::whiteColor() : app::Colors::ovYellow());
    }
}

TEST_F(OVSliderAnnotationsTest, OneDateGetsOneLabelAtTheOffsetAndNoDays) {
    const Marks marks = marksFor({berlin(9, 5)}, 320);
    ASSERT_EQ(marks.timeLabels.size(), 1u);
    EXPECT_EQ(marks.timeLabels[0].origin.x, std::round(kOffset - marks.timeLabels[0].size.width / 2));
    EXPECT_EQ(marks.ticks.size(), 1u);
    EXPECT_TRUE(marks.dayLabels.empty());
    EXPECT_TRUE(marksFor(every(berlin(9), 0, 3), 320).dayLabels.empty()) << "equal dates span no day";
}

TEST_F(OVSliderAnnotationsTest, EveryMidnightInsideTheSpanGetsItsWeekdayAndLine) {
    // The dates cover 600 - 48 = 552 points, here shared among the 1440 minutes of a day.
    const double ppmDay = 552.0 / 1440;  // a view 600 wide, over one day
    struct Case {
        std::string name;
        std::vector<pf::Date> dates;
        std::vector<std::string> days;
        std::vector<double> lines;
    };
    // Two hours before midnight, the line of the first case lies at 24 + 120 * 552 / 1440 = 70.
    // Over four hours a minute takes 552 / 240 = 2.3 points, which gives 300. A midnight on the
    // first date gets a line, one on the last date gets neither line nor name. Unevenly spaced
    // dates keep their names but get no lines.
    const std::vector<Case> cases = {
        {"a whole day from 22:00", every(berlin(22), 3600, 25), {"Mi.", "Do."}, {24 + 120 * ppmDay}},
        {"four hours over midnight", every(berlin(22), 3600, 5), {"Mi.", "Do."}, {24 + 120 * 2.3}},
        {"from midnight to midnight", every(berlin(0), 3 * 3600, 17), {"Mi.", "Do."}, {24, 300}},
        {"uneven dates", {berlin(22), berlin(23), berlin(1, 0, 17), berlin(2, 0, 17)}, {"Mi.", "Do."}, {}},
        // The first day's name, pushed right to 10, would run into the next one's: left out.
        {"a minute before midnight", every(berlin(23, 59), 3600, 25), {"Do."}, {24 + 1 * ppmDay}},
        {"a week at noon", every(berlin(12), 86400, 8), {"Mi.", "Do.", "Fr.", "Sa.", "So.", "Mo.", "Di.", "Mi."}, {}},
    };
    for (const Case& c : cases) {
        const Marks marks = marksFor(c.dates, 600);
        EXPECT_EQ(textsOf(marks.dayLabels), c.days) << c.name;
        // Eight noons enclose seven midnights. This case has no positions listed, so its lines are
        // just counted.
        if (c.name == "a week at noon") {
            EXPECT_EQ(marks.dayLines.size(), 7u) << c.name;
            continue;
        }
        ASSERT_EQ(marks.dayLines.size(), c.lines.size()) << c.name;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_NEAR(marks.dayLines[i].from.x, c.lines[i], 0.5) << c.name;
            EXPECT_EQ(marks.dayLines[i].to.y, kHeight / 2);
        }
        for (const auto& label : marks.dayLabels) {
            EXPECT_GE(label.origin.x, 10) << c.name;
            EXPECT_EQ(label.origin.y, kHeight - label.size.height);
        }
    }
}

TEST_F(OVSliderAnnotationsTest, ATabletWritesWholeWeekdayNames) {
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Pad);
    EXPECT_EQ(textsOf(marksFor(every(berlin(22), 3600, 5), 600).dayLabels), (std::vector<std::string>{"Mittwoch", "Donnerstag"}));
}

TEST_F(OVSliderAnnotationsTest, BrokenDatesDrawWhatTheyCanAndEnd) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Covers NaN, dates far out of calendar range, a span of 1e12 seconds, which is over eleven
    // million days, and falling dates. The widths of 30 and 0 are smaller than the two offsets
    // together, so the room for ticks is negative.
    const std::vector<std::vector<pf::Date>> cases = {
        {berlin(10), pf::Date(nan), berlin(12)},
        {berlin(10), pf::Date(1e300)},
        {pf::Date(-1e300), berlin(10)},
        {berlin(10), berlin(10).dateByAddingTimeInterval(1e12)},
        {berlin(12), berlin(10), berlin(8)},
        {pf::Date(nan)},
    };
    for (const auto& dates : cases) {
        for (double width : {600.0, 30.0, 0.0}) {
            const Marks marks = marksFor(dates, width);
            // An upper bound on the names shows that the day loop ends early on a huge span
            // instead of producing a name for each day.
            EXPECT_LE(marks.dayLabels.size(), 602u);
            EXPECT_EQ(marks.timeLabels.empty(), false);
        }
    }
}

}  // namespace
