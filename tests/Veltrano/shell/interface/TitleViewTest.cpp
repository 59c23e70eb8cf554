/*
 * Exercises the two-line title view, which shows a city name above a date and time, against a data
 * store filled with a fixed place. A moment and a zone are set separately, and the second line is
 * formatted once both are there, unless the texts are marked as formatted beforehand. Further
 * tests cover the width on phone and tablet and the search for a font size that fits a rectangle.
 * The device's zone is set apart from the place's zone, so each expected text shows which of the
 * two was used.
 */
#include <gtest/gtest.h>

#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/interface/TextFitting.h"
#include "Veltrano/shell/interface/TitleView.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"
#include "tests/support/TestEnvironment.h"

using app::TitleView;

namespace {

// 2026-01-01 23:30 UTC: already the 2nd in Berlin, still the 1st in London.
constexpr pf::Date kLateEvening{1767310200};

class TitleViewTest : public ::testing::Test {
protected:
    // Lisbon and Berlin differ on purpose: a title that took the device's zone in place of the
    // location's would be caught. The store needs its place before a title is made, since the
    // title starts with that place's zone.
    void SetUp() override {
        vbase::MeteoMapping::finalizeStatements();
        store_ = app::DataStore::create(fakes_.context());
        store_->setCityObject(shelltest::place(7, "Lisbon", 38.7, -9.1, "Europe/Lisbon"));
        // The device's zone, whatever the store made of its location.
        pf::Environment::current().setDefaultTimeZoneName("Europe/Berlin");
    }
    // This runs before the fixture's members are destroyed, so the statements are finalized while
    // the store and the test environment still stand.
    void TearDown() override { vbase::MeteoMapping::finalizeStatements(); }

    // The default width of 320 is only a request: on a phone the view takes the screen's width
    // instead. Tests therefore read the bounds back and don't count on 320.
    std::shared_ptr<TitleView> make(const pf::Rect& frame = {0, 0, 320, 37}) {
        return std::make_shared<TitleView>(frame, *store_);
    }

    // Members are destroyed in reverse order, so the store goes first, then the fakes that gave it
    // its context, and the environment last.
    testsupport::TestEnvironment env_;
    shelltest::Fakes fakes_;
    std::shared_ptr<app::DataStore> store_;
};

}  // namespace

TEST_F(TitleViewTest, StartsWithTheCurrentLocationsZoneAndAnEmptySecondLine) {
    auto title = make();
    EXPECT_EQ(title->timezone(), std::optional<std::string>("Europe/Lisbon"));
    EXPECT_EQ(title->dtv().date(), "");
    EXPECT_EQ(title->dtv().time(), "");
    // A zone without a moment changes nothing.
    title->setTimezone("Asia/Tokyo");
    EXPECT_EQ(title->dtv().date(), "");
    EXPECT_EQ(title->dtv().frame(), (pf::Rect{10, 20, title->bounds().width - 10, 17}));
    EXPECT_EQ(title->cityLabel().frame(), (pf::Rect{10, 0, title->bounds().width - 10, 22}));
    EXPECT_TRUE(title->cityLabel().superview() == nullptr) << "the city name is drawn, not shown by the label";
}

TEST_F(TitleViewTest, OnAPhoneTheViewIsAsWideAsTheScreen) {
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
    EXPECT_EQ(make({5, 6, 100, 37})->frame(), (pf::Rect{5, 6, pf::ui::Screen::mainScreen().bounds().width, 37}));
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Pad);
    EXPECT_EQ(make({5, 6, 100, 37})->frame(), (pf::Rect{5, 6, 100, 37}));
    // The device object is shared, so the phone idiom is put back for whatever runs next.
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
}

TEST_F(TitleViewTest, OneMomentInTwoZonesAcrossMidnightAndWithTheZoneCleared) {
    // Kept to show below that formatting in another zone leaves the process's default zone as it
    // was.
    const std::string processZone = pf::Environment::current().defaultTimeZoneName();
    auto title = make();
    struct Case {
        std::optional<std::string> zone;
        const char* date;
        const char* time;
    };
    // The bytes E2 80 AF are the UTF-8 form of the narrow no-break space. The literal is split
    // before AM because the A is a hex digit and would otherwise be read into the escape.
    const Case cases[] = {
        {"Europe/Berlin", "Jan 2, 2026", "12:30\xE2\x80\xAF" "AM"},
        {"Europe/London", "Jan 1, 2026", "11:30\xE2\x80\xAF" "PM"},
        {"America/New_York", "Jan 1, 2026", "6:30\xE2\x80\xAF" "PM"},
        // Cleared: the device's zone (Berlin in tests).
        {std::nullopt, "Jan 2, 2026", "12:30\xE2\x80\xAF" "AM"},
        // Unknown: the device's zone as well, with a log line.
        {"Mars/Olympus", "Jan 2, 2026", "12:30\xE2\x80\xAF" "AM"},
    };
    // The moment is set once and only the zone changes in the loop, so setting a zone has to
    // reformat by itself. From 23:30 UTC, Berlin is one hour ahead at 00:30 on the 2nd, and New
    // York five behind at 18:30 on the 1st.
    title->setDateUTC(kLateEvening);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone.value_or("(none)"));
        title->setTimezone(c.zone);
        EXPECT_EQ(title->dtv().date(), c.date);
        EXPECT_EQ(title->dtv().time(), c.time);
        EXPECT_EQ(pf::Environment::current().defaultTimeZoneName(), processZone);
    }
    // The moment alone reformats in the zone kept.
    title->setTimezone("Europe/London");
    // An hour later it is 00:30 on the 2nd in London, which is on UTC in January.
    title->setDateUTC(pf::Date(kLateEvening.timeIntervalSince1970() + 3600));
    EXPECT_EQ(title->dtv().date(), "Jan 2, 2026");
    EXPECT_EQ(title->dtv().time(), "12:30\xE2\x80\xAF" "AM");
}

TEST_F(TitleViewTest, PreFormattedTextsStayAndNamesAreKept) {
    auto title = make();
    title->setPreFormatted(true);
    title->setDateName("Radar");
    title->setTimeName("+15 min");
    // With the flag set first, a moment arriving afterwards leaves both texts alone.
    title->setDateUTC(kLateEvening);
    EXPECT_EQ(title->dtv().date(), "Radar");
    EXPECT_EQ(title->dtv().time(), "+15 min");
    title->setCityName("Hamburg");
    title->setCity2Name("Altona");
    EXPECT_EQ(title->cityLabel().text(), "Hamburg");
    EXPECT_EQ(title->city2Name(), "Altona");
}

TEST_F(TitleViewTest, FontsShrinkAPointAtATimeForFiveTriesThenStopAtFiveBelow) {
    const std::string name = "Garmisch-Partenkirchen";
    // Widths are measured rather than written down, so the limits in the table follow the fonts in
    // use.
    auto widthAt = [&](double size, pf::Font::Weight weight) {
        return app::TextFitting::sizeOfText(name, pf::Font::systemFontOfSize(size, weight)).width;
    };
    struct Case {
        const char* what;
        double width;
        double title;
        double date;
    };
    // The title tries 17, 16, 15, 14 and 13 and then settles for 12; the date goes from 13 to 9
    // and settles for 8. A width that matches the text exactly still fits, while 0.01 less costs
    // one more point. The last row gets the smallest sizes although the name does not fit at them
    // either.
    const Case cases[] = {
        {"wide", 1000, 17, 13},
        {"just the 15-point title", widthAt(15, pf::Font::Weight::Bold), 15, 13},
        {"a hair less", widthAt(15, pf::Font::Weight::Bold) - 0.01, 14, 13},
        {"just the 9-point date", widthAt(9, pf::Font::Weight::Regular), 12, 9},
        {"narrow", 10, 12, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pf::Rect rect{0, 0, c.width, 22};
        EXPECT_EQ(TitleView::fontForText(name, rect), c.title);
        EXPECT_EQ(app::DateTimeView::fontForText(name, rect), c.date);
    }
    // A rectangle too low for the text counts too.
    EXPECT_EQ(TitleView::fontForText("Kiel", {0, 0, 1000, 5}), 12);
}

TEST_F(TitleViewTest, TheTitleIsWrittenToTheGallery) {
    auto bar = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 375, 44});
    bar->setBackgroundColor(app::Colors::barTint());
    auto title = make({0, 4, 320, 37});
    title->setCityName("Lisbon");
    title->setCity2Name("Portugal");
    title->setDateUTC(kLateEvening);
    bar->addSubview(title);
    pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    EXPECT_FALSE(gallery.write(*bar, "title-view"));
}
