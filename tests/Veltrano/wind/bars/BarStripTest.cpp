/*
 * Drives the horizontal bar strip from feed to screen: a test builds a small XML feed, imports it
 * for a place through the shared world, makes the strip from its storyboard scene and hands it the
 * location. The results are read back as item counts, label texts, visibility and colours. Two
 * orders matter: the feed is imported before the location is set, and the views are laid out
 * before a column is read. Unit and colour bar mode live in the standard user defaults, which the
 * strips share, so the fixture resets them before a test body runs.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/bars/HorizontalBarCollectionViewCell.h"
#include "Veltrano/wind/bars/HorizontalBarCollectionViewController.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/forecast/ForecastWorld.h"

using app::HorizontalBarCollectionViewCell;
using app::HorizontalBarCollectionViewController;
using forecasttest::ForecastWorld;

namespace {

// Registration in the fixture and the lookup in strip() both go by this name, so the two must stay
// the same.
constexpr const char* kBoard = "BarStripTest";

// Breaks the time down with gmtime_r, so the fixed +00:00 suffix is true whatever zone the process
// runs in. The text is 25 characters long, which with its terminator fits the buffer of 32.
std::string iso(long long seconds) {
    const std::time_t at = seconds;
    std::tm utc{};
    gmtime_r(&at, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", &utc);
    return text;
}

// Steps in a feed for the place, every `hours` hours from the first end (UTC seconds).
std::string feed(double firstEnd, int count, int hours, const std::string& extra = "ff=\"15\" ffg=\"25\" dd=\"240\"") {
    std::string steps;
    for (int i = 0; i < count; ++i) {
        // A step is dated by its end, not its start. With hours = 3 the ends lie 0, 10800 and
        // 21600 seconds after the first one.
        const auto end = static_cast<long long>(firstEnd) + i * hours * 3600LL;
        // The interval is given in seconds, and the step's start follows from it: an end of 12:00
        // with interval 10800 means a step from 9:00. The extra text carries the wind attributes,
        // so a test can leave one out entirely.
        steps += pf::format("<hour dtg=\"%@\" tt=\"5.0\" %@ interval=\"%d\" symbol=\"1100000\"/>", iso(end), extra, hours * 3600);
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<weatherfeed lid=\"1\" mode=\"premium\"><forecast expires=\"\">" + steps +
           "</forecast></weatherfeed>";
}

class BarStripTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the world is already set up when the
    // defaults are written. Unit 2 is what the km/h figures in the tests rest on, and removing the
    // mode keeps a value written by the colour bar test from hiding parts elsewhere.
    BarStripTest() {
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.setInteger(2, vbase::kKeyWind);
        defaults.removeObjectForKey(app::keys::kColorbarMode);
        HorizontalBarCollectionViewController::registerScene(kBoard);
    }
    // Makes a fresh controller per call, so no strip carries state over from an earlier one. The
    // frame is set by hand because no window sizes the view here; the column widths derive from
    // it.
    std::shared_ptr<HorizontalBarCollectionViewController> strip(double width = 375) {
        auto made = pf::ui::Storyboard::named(kBoard)->instantiate<HorizontalBarCollectionViewController>(
            HorizontalBarCollectionViewController::kSceneIdentifier);
        made->view().setFrame({0, 0, width, 120});
        return made;
    }
    // Lays out the strip first, because the collection view has cells to hand out only after
    // layout, and then the cell itself so its parts have their final state. A missing column
    // throws, which ends the test instead of dereferencing null. The returned reference relies on
    // the collection view keeping the cell.
    static HorizontalBarCollectionViewCell& column(HorizontalBarCollectionViewController& strip, int item) {
        strip.view().layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<HorizontalBarCollectionViewCell>(
            strip.collectionView().cellForItemAtIndexPath(pf::ui::IndexPath::forItem(item, 0)));
        if (!cell) throw std::runtime_error("no column");
        cell->layoutIfNeeded();
        return *cell;
    }

    ForecastWorld world_;  // 10 March 2026, 11:30 in Berlin
    std::shared_ptr<vbase::LocationResult> berlin_ = ForecastWorld::berlin();
};

}  // namespace

// Twelve steps are imported, more than the strip may show: the controller can hold them, while the
// collection view must stop at eight.
TEST_F(BarStripTest, ShowsAtMostEightEqualColumnsOfTheNextHours) {
    ASSERT_TRUE(world_.import(feed(forecasttest::kMarch10 + 1800, 12, 1), berlin_));
    auto bars = strip();
    bars->setLocation(berlin_);
    ASSERT_TRUE(bars->hours());
    EXPECT_GE(bars->hours()->size(), 8u);
    EXPECT_EQ(bars->collectionView().numberOfItemsInSection(0), 8);
    // 375 / 8 is 46.875, which comes out as whole columns of 47, so the second one begins at 47.
    EXPECT_EQ(bars->collectionView().frameForItemAtIndexPath(pf::ui::IndexPath::forItem(1, 0)), (pf::Rect{47, 0, 47, 120}));
    EXPECT_FALSE(bars->collectionView().isScrollEnabled());
    auto& first = column(*bars, 0);
    // The world's clock stands at 11:30 in Berlin, so the first end, 1800 seconds later, is 12:00
    // there. One hour back gives the start, 11: the running hour is the first column.
    EXPECT_EQ(first.headerLabel()->text(), "11");
    EXPECT_EQ(first.header2Label()->text(), "12");
    // 15 and 25 knots in km/h.
    EXPECT_EQ(first.topLabel()->text(), "28");
    // 25 × 1.852 is 46.3 and rounds down to 46, while the 15 above gives 27.78 and rounds up to
    // 28.
    EXPECT_EQ(first.bottomLabel()->text(), "46");
    EXPECT_TRUE(first.isDaylight());
    EXPECT_EQ(first.contentView().backgroundColor(), app::Colors::daytime());
    // The border may be absent, so this has to stop the test before the next line dereferences it.
    ASSERT_TRUE(first.topBorder());
    EXPECT_EQ(first.topBorder()->backgroundColor(), app::Colors::windThemeBorderNormal());
}

// The first end is 13:00 in Berlin and the step lasts three hours, so it began at 10:00. It counts
// as a coming step although it started before the clock's 11:30, because it has not ended yet.
TEST_F(BarStripTest, ThreeHourlyStepsReadTheirWholePeriod) {
    ASSERT_TRUE(world_.import(feed(forecasttest::kMarch10 + 1800 + 3600, 3, 3), berlin_));
    auto bars = strip();
    bars->setLocation(berlin_);
    EXPECT_EQ(bars->collectionView().numberOfItemsInSection(0), 3);
    auto& first = column(*bars, 0);
    EXPECT_EQ(first.headerLabel()->text(), "10");
    EXPECT_EQ(first.header2Label()->text(), "13");
}

// Mode 0 shows both values, 1 only the wind and 2 only the gusts; the unknown 7 must behave like
// 0. Only hiding the wind collapses the top label and bar to height 0. Hiding the gusts leaves
// these two heights at 15 and 10.
TEST_F(BarStripTest, ColourBarModeHidesAndCollapsesItsParts) {
    ASSERT_TRUE(world_.import(feed(forecasttest::kMarch10 + 1800, 4, 1), berlin_));
    struct Case {
        long long mode;
        bool wind, gusts;
        double labelHeight, barHeight;
    };
    for (const Case c : {Case{2, false, true, 0, 0}, Case{1, true, false, 15, 10}, Case{0, true, true, 15, 10}, Case{7, true, true, 15, 10}}) {
        // Written before the strip is made and given its place, so the mode is in force whenever
        // the strip reads it.
        pf::UserDefaults::standardUserDefaults().setInteger(c.mode, app::keys::kColorbarMode);
        auto bars = strip();
        bars->setLocation(berlin_);
        auto& cell = column(*bars, 0);
        EXPECT_EQ(cell.topLabel()->isHidden(), !c.wind) << c.mode;
        EXPECT_EQ(cell.colorBlock1()->isHidden(), !c.wind) << c.mode;
        EXPECT_EQ(cell.colorBlock2()->isHidden(), !c.gusts) << c.mode;
        EXPECT_EQ(cell.bottomLabel()->isHidden(), !c.gusts) << c.mode;
        EXPECT_EQ(cell.topLabelHeightContraint(), c.labelHeight) << c.mode;
        EXPECT_EQ(cell.topBarHeightConstraint(), c.barHeight) << c.mode;
    }
}

TEST_F(BarStripTest, NightAtThePlaceWhateverTheDevicesZoneAndMissingValues) {
    // 19:30 in Tokyo while Berlin has its morning.
    auto tokyo = ForecastWorld::placeAt(1850147, "Tokyo", 35.69, 139.69, "Asia/Tokyo");
    // The two kinds of missing value meet here: ff is present with the marker -9999, while ffg is
    // not in the feed at all. Both must end as a dash.
    ASSERT_TRUE(world_.import(feed(forecasttest::kMarch10 + 1800, 3, 1, "ff=\"-9999\" dd=\"-9999\""), tokyo));
    auto bars = strip();
    bars->setLocation(tokyo);
    auto& cell = column(*bars, 0);
    EXPECT_FALSE(cell.isDaylight());
    EXPECT_EQ(cell.contentView().backgroundColor(), app::Colors::nighttime());
    EXPECT_EQ(cell.middleBorder()->backgroundColor(), app::Colors::windThemeBorderDark());
    EXPECT_EQ(cell.headerLabel()->text(), "19");
    EXPECT_EQ(cell.topLabel()->text(), "-");
    EXPECT_EQ(cell.bottomLabel()->text(), "-");
    EXPECT_EQ(cell.colorBlock1()->backgroundColor(), pf::Color::clearColor());
    // A missing direction stays empty instead of becoming 0, which would be a real direction. The
    // arrow view need not exist in that case, but if it does it must be hidden.
    EXPECT_FALSE(cell.windView()->direction());
    if (auto* arrow = cell.windView()->windPfeil()) { EXPECT_TRUE(arrow->isHidden()); }
}

// One strip is given the places in turn, so each step also shows that the former place's columns
// are replaced. The place without a zone is checked by its sections, since it leaves none, and the
// place with identifier 0 by its items.
TEST_F(BarStripTest, APlaceWithoutZoneEmptiesTheStripAndOneWithAZoneFillsIt) {
    ASSERT_TRUE(world_.import(feed(forecasttest::kMarch10 + 1800, 4, 1), berlin_));
    auto bars = strip();
    bars->setLocation(berlin_);
    EXPECT_EQ(bars->collectionView().numberOfItemsInSection(0), 4);
    auto zoneless = ForecastWorld::placeAt(18228265, "Berlin", 52.53, 13.38, "");
    bars->setLocation(zoneless);
    EXPECT_EQ(bars->collectionView().numberOfSections(), 0);
    bars->setLocation(berlin_);
    EXPECT_EQ(bars->collectionView().numberOfItemsInSection(0), 4);
    // A zone the platform does not know reads the device's zone; a place without identifier shows nothing.
    bars->setLocation(ForecastWorld::placeAt(18228265, "Berlin", 52.53, 13.38, "Mars/Olympus"));
    EXPECT_EQ(bars->collectionView().numberOfItemsInSection(0), 4);
    bars->setLocation(ForecastWorld::placeAt(0, "Nowhere", 52.53, 13.38, "Europe/Berlin"));
    EXPECT_EQ(bars->collectionView().numberOfItemsInSection(0), 0);
}

// Writes five pictures of the strip: the three modes, a night and missing wind values. Each place
// gets eight steps of its own, enough to fill the eight columns.
TEST_F(BarStripTest, Gallery) {
    pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    auto tokyo = ForecastWorld::placeAt(1850147, "Tokyo", 35.69, 139.69, "Asia/Tokyo");
    std::string varied;
    ASSERT_TRUE(world_.import(feed(forecasttest::kMarch10 + 1800, 8, 1, "ff=\"8\" ffg=\"14\" dd=\"200\""), berlin_));
    ASSERT_TRUE(world_.import(feed(forecasttest::kMarch10 + 1800, 8, 1, "ff=\"22\" ffg=\"34\" dd=\"300\""), tokyo));
    auto missing = ForecastWorld::placeAt(2643743, "London", 51.5, -0.12, "Europe/London");
    ASSERT_TRUE(world_.import(feed(forecasttest::kMarch10 + 1800, 8, 1, "ff=\"-9999\" ffg=\"18\" dd=\"-9999\""), missing));
    struct Shot {
        const char* name;
        long long mode;
        std::shared_ptr<vbase::LocationResult> place;
    };
    for (const Shot& shot : {Shot{"bar-strip-both", 0, berlin_}, Shot{"bar-strip-wind", 1, berlin_}, Shot{"bar-strip-gusts", 2, berlin_},
                             Shot{"bar-strip-night", 0, tokyo}, Shot{"bar-strip-missing", 0, missing}}) {
        pf::UserDefaults::standardUserDefaults().setInteger(shot.mode, app::keys::kColorbarMode);
        auto bars = strip();
        bars->setLocation(shot.place);
        // The columns come into being in layout, so it has to happen before the picture is taken.
        bars->view().layoutIfNeeded();
        EXPECT_FALSE(gallery.write(bars->view(), shot.name)) << shot.name;
    }
}
