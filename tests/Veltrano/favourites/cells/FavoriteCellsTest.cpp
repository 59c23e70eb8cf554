/*
 * Checks what three kinds of favourites row draw from an observation, a place and a list of
 * warnings: temperature, time, symbol, day or night look and badge. Tests insert records into the
 * weather service's context, hand them to a laid-out row and read its labels and images back. The
 * rows share the record, so a daylight flag that one row stores is seen by the next, and order
 * matters where several rows get the same observation. The older row and the dashboard differ from
 * the standard row in what they keep, hide or skip, and the tests pin those differences down.
 */
#include <gtest/gtest.h>

#include "Veltrano/favourites/cells/DashboardCell.h"
#include "Veltrano/favourites/cells/FavoriteCell.h"
#include "Veltrano/favourites/cells/FavoriteCell_old.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/OVButton.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/LocaleNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "tests/Veltrano/favourites/FavouritesScreensWorld.h"

namespace {

using app::Colors;
using app::DashboardCell;
using app::FavoriteCell;
using app::FavoriteCell_old;

// 2026-03-10 10:30 UTC: late morning in Berlin; twelve hours on it is night there.
constexpr double kMorning = 1773138600;
// 22:30 UTC, which is 23:30 in Berlin.
constexpr double kNight = kMorning + 12 * 3600;

class FavoriteCellsTest : public ::testing::Test {
protected:
    // An empty tt or date leaves that field unset, which is not the same as storing -9999. The
    // record is inserted but not saved; a test that needs a stored version has to save the
    // context.
    static std::shared_ptr<vbase::WSObs> observation(std::optional<double> tt, std::optional<double> date = kMorning,
                                                     std::int64_t symbol = 2) {
        auto obs = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSObs>(
            vbase::WeatherStoreModel::kObsEntity);
        obs->setUid(18228265);
        if (tt) obs->setTt(*tt);
        obs->setSymbol(symbol);
        if (date) obs->setDate(pf::Date(*date));
        return obs;
    }
    template <class Cell>
    static std::shared_ptr<Cell> laidOut() {
        // The three kinds of row get the standard row's height, and layout runs before any data is
        // set.
        auto cell = std::make_shared<Cell>();
        cell->setFrame({0, 0, 375, FavoriteCell::kRowHeight});
        cell->layoutIfNeeded();
        return cell;
    }
    // An empty entry makes a warning whose severity was not set, as opposed to one with severity
    // 0.
    static pf::Array warnings(std::initializer_list<std::optional<int>> severities) {
        pf::Array list;
        for (const auto& severity : severities) {
            auto alert = std::make_shared<vbase::OVAlertDescriptor>();
            if (severity) alert->setSeverity(*severity);
            list.push_back(pf::Value(alert));
        }
        return list;
    }
    // Builds the expected text with a formatter of its own, so the check holds whatever default
    // zone and time format the test runs under.
    static std::string defaultZoneTime(double date) {
        pf::DateFormatter formatter;
        formatter.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
        formatter.setTimeZone(pf::TimeZone::defaultTimeZone());
        return formatter.stringFromDate(pf::Date(date));
    }

    // Declared first, so the store and its services exist before the place is made and outlast the
    // rows, which are locals of the tests.
    favtest::ScreensWorld world;
    std::shared_ptr<vbase::LocationResult> berlin = shelltest::place(18228265, "Berlin", 52.53, 13.38, "Europe/Berlin");
};

TEST_F(FavoriteCellsTest, TemperatureTimeSymbolAndLook) {
    // One row goes through the whole table, so a text, symbol or colour left over from the case
    // before would show up.
    auto cell = laidOut<FavoriteCell>();
    struct Case {
        const char* name;
        std::optional<double> tt;
        std::optional<double> date;
        bool withLocation;
        bool dash, emptyTime, symbol;
        pf::Color look;
    };
    // -9999 and an unset temperature both give a dash, while -9998 is shown as a value. The dash
    // leaves time and symbol alone. A missing date takes away time and symbol, and a missing
    // location takes the temperature as well, though the record holds 3.
    const std::vector<Case> cases = {
        {"missing", -9999, kMorning, true, true, false, true, Colors::daytime()},
        {"lowest shown", -9998, kMorning, true, false, false, true, Colors::daytime()},
        {"none", std::nullopt, kMorning, true, true, false, true, Colors::daytime()},
        {"night", 3, kNight, true, false, false, true, Colors::nighttime()},
        {"undated", 3, std::nullopt, true, false, true, false, Colors::daytime()},
        {"no location", 3, kNight, false, true, true, false, Colors::daytime()},
    };
    auto nowhere = shelltest::place(18228265, "Berlin", 52.53, 13.38, "Europe/Berlin");
    // Without a latitude the sun's position cannot be worked out, so the look falls back to day
    // even for a record dated at night.
    nowhere->setLatitude(std::nullopt);
    auto undecided = observation(3, kNight);
    cell->setObs(undecided, nowhere);
    EXPECT_EQ(cell->backgroundColor(), Colors::daytime()) << "no coordinates: day";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto obs = observation(c.tt, c.date);
        cell->setObs(obs, c.withLocation ? berlin : nullptr);
        EXPECT_EQ(cell->ttLabel().text() == "-", c.dash);
        if (!c.dash) { EXPECT_EQ(cell->ttLabel().text(), obs->formattedTt()); }
        EXPECT_EQ(cell->updateLabel().text().empty(), c.emptyTime);
        EXPECT_EQ(cell->symbolView().image() != nullptr, c.symbol);
        EXPECT_EQ(cell->backgroundColor(), c.look);
    }
    // Clearing both resets the whole row, as a reused row must not show its former place.
    cell->setObs(nullptr, nullptr);
    EXPECT_EQ(cell->ttLabel().text(), "-");
    EXPECT_EQ(cell->updateLabel().text(), "");
    EXPECT_FALSE(cell->symbolView().image());
    EXPECT_EQ(cell->backgroundColor(), Colors::daytime());

    // Code 0 draws nothing, even with a date.
    cell->setObs(observation(3, kMorning, 0), berlin);
    EXPECT_FALSE(cell->symbolView().image());
}

TEST_F(FavoriteCellsTest, TheTimeIsThePlacesOrElseTheCurrentZones) {
    auto cell = laidOut<FavoriteCell>();
    cell->setObs(observation(3), berlin);
    // The record says 10:30 UTC, and Berlin is an hour ahead in early March. Searching for the
    // digits leaves room for other text around them.
    EXPECT_NE(cell->updateLabel().text().find("11:30"), std::string::npos) << cell->updateLabel().text();
    for (const char* zone : {"Mars/Olympus", ""}) {
        SCOPED_TRACE(zone);
        auto nowhere = shelltest::place(18228265, "Berlin", 52.53, 13.38, zone);
        cell->setObs(observation(3), nowhere);
        EXPECT_EQ(cell->updateLabel().text(), defaultZoneTime(kMorning));
    }
    // The older row falls back to the default zone in the same way when the place's zone name is
    // not known.
    auto old = laidOut<FavoriteCell_old>();
    old->setObs(observation(3), shelltest::place(18228265, "Berlin", 52.53, 13.38, "Mars/Olympus"));
    EXPECT_EQ(old->updateLabel().text(), defaultZoneTime(kMorning));
}

TEST_F(FavoriteCellsTest, DayOrNightIsKeptByTheFirstTwoAndDecidedAgainByTheDashboard) {
    auto cell = laidOut<FavoriteCell>();
    auto old = laidOut<FavoriteCell_old>();
    auto dashboard = laidOut<DashboardCell>();
    auto obs = observation(3, kNight);
    cell->setObs(obs, berlin);
    // The record came without a flag; showing it worked out night from the sun and wrote that into
    // the record.
    ASSERT_TRUE(obs->daylightSet());
    EXPECT_FALSE(obs->isDaylight());
    // A kept flag wins over the sun from then on.
    obs->setIsDaylight(true);
    cell->setObs(obs, berlin);
    EXPECT_EQ(cell->backgroundColor(), Colors::daytime());
    // The older row trusts the flag too, and so shows day for a record dated at 23:30 in Berlin.
    old->setObs(obs, berlin);
    EXPECT_EQ(old->backgroundColor(), Colors::daytime());

    dashboard->setObs(obs, berlin);
    // The dashboard's look changes over time, so the clock has to pass the whole duration and the
    // loop has to run before the colour is read.
    world.env.clock().advance(DashboardCell::kLookDuration);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(dashboard->backgroundColor(), Colors::nighttime());
    EXPECT_TRUE(obs->isDaylight()) << "the dashboard keeps nothing in the record";

    // A record without a flag is needed here, since the first one already holds the answer set by
    // hand.
    auto fresh = observation(3, kNight);
    old->setObs(fresh, berlin);
    EXPECT_TRUE(fresh->daylightSet());
    EXPECT_EQ(old->backgroundColor(), Colors::nighttime());
}

TEST_F(FavoriteCellsTest, WarningBadges) {
    auto cell = laidOut<FavoriteCell>();
    auto old = laidOut<FavoriteCell_old>();
    auto dashboard = laidOut<DashboardCell>();
    const auto badge = [](int level) { return app::ForecastImages::named("ic_warn-lev" + std::to_string(level)); };

    // The badge takes the highest severity, here 3, and passes over the warning that has none.
    const pf::Array highest = warnings({1, std::nullopt, 3});
    cell->setAlertLevelWithAlertList(&highest);
    EXPECT_FALSE(cell->alertImage().isHidden());
    EXPECT_EQ(cell->alertImage().image(), badge(3));
    old->setAlertLevelWithAlertList(&highest);
    EXPECT_EQ(old->alertImage().image(), badge(3));

    const pf::Array none;
    const pf::Array zero = warnings({0, std::nullopt});
    // An empty list, a list with nothing above 0 and no list at all mean the same: no warning.
    for (const pf::Array* list : {&none, &zero, static_cast<const pf::Array*>(nullptr)}) {
        // The badge is shown first, so that finding it hidden proves that the second call hid it.
        cell->setAlertLevelWithAlertList(&highest);
        cell->setAlertLevelWithAlertList(list);
        EXPECT_TRUE(cell->alertImage().isHidden());
        // Made visible by hand, because the older row changes just the picture; a badge still
        // visible afterwards shows that it was not touched.
        old->alertImage().setHidden(false);
        old->setAlertLevelWithAlertList(list);
        EXPECT_EQ(old->alertImage().image(), badge(0));
        EXPECT_FALSE(old->alertImage().isHidden()) << "the older row leaves the badge's visibility alone";
        dashboard->setAlertLevelForAlertList(list);
        EXPECT_EQ(dashboard->alertImage().image(), badge(0));
    }

    // A new observation hides the standard row's badge until the warnings answer again.
    cell->setAlertLevelWithAlertList(&highest);
    cell->setObs(observation(3), berlin);
    EXPECT_TRUE(cell->alertImage().isHidden());
    old->alertImage().setHidden(false);
    // The older row's badge stays on with a new observation, so it may show the former warnings
    // until new ones are set.
    old->setObs(observation(3), berlin);
    EXPECT_FALSE(old->alertImage().isHidden());
}

TEST_F(FavoriteCellsTest, TheOlderAndDashboardRowsNeedATemperature) {
    auto old = laidOut<FavoriteCell_old>();
    auto dashboard = laidOut<DashboardCell>();
    old->setObs(observation(7), berlin);
    dashboard->setObs(observation(7), berlin);
    // Both rows were given equal records, so one text serves as the expected value for both.
    const std::string shown = old->ttLabel().text();
    // Without a temperature these two rows skip the observation and keep what they showed, where
    // the standard row would draw a dash.
    old->setObs(observation(std::nullopt), berlin);
    dashboard->setObs(observation(std::nullopt), berlin);
    EXPECT_EQ(old->ttLabel().text(), shown);
    EXPECT_EQ(dashboard->ttLabel().text(), shown);
    // Without a date the older row still draws its symbol; the standard one does not.
    old->setObs(observation(7, std::nullopt), berlin);
    EXPECT_TRUE(old->symbolView().image());

    // Reuse drops the observation but keeps the location, so code that reuses the row has to
    // replace the place itself.
    old->prepareForReuse();
    EXPECT_FALSE(old->obs());
    EXPECT_TRUE(old->location());
}

TEST_F(FavoriteCellsTest, TheDashboardHidesItsDetailWhileEditingAndRereadsItsRecord) {
    auto dashboard = laidOut<DashboardCell>();
    auto obs = observation(7);
    dashboard->setObs(obs, berlin);
    dashboard->setEditing(true);
    EXPECT_TRUE(dashboard->symbolView().isHidden());
    EXPECT_TRUE(dashboard->alertImage().isHidden());
    EXPECT_TRUE(dashboard->infoButton().isHidden());
    dashboard->setEditing(false);
    EXPECT_FALSE(dashboard->symbolView().isHidden());
    EXPECT_FALSE(dashboard->infoButton().isHidden());
    // Leaving edit mode brings the badge back just when it has a picture, so an empty image view
    // does not appear.
    EXPECT_TRUE(dashboard->alertImage().isHidden()) << "no picture yet";
    const pf::Array one = warnings({1});
    dashboard->setAlertLevelForAlertList(&one);
    // The same round trip again, now with a badge picture set, which has to survive the hiding.
    dashboard->setEditing(true);
    dashboard->setEditing(false);
    EXPECT_FALSE(dashboard->alertImage().isHidden());

    // A notice of its place reads the stored record again, unsaved changes dropped.
    ASSERT_FALSE(vbase::WeatherService::sharedManager().moc()->save());
    // Taken after the save, so this is the text that a fresh read of the store should give.
    const std::string stored = dashboard->ttLabel().text();
    // Changed in memory but not saved, so the dash below comes from the unsaved value.
    obs->setTt(-9999);
    dashboard->setObs(obs, berlin);
    ASSERT_EQ(dashboard->ttLabel().text(), "-");
    dashboard->update(pf::Notification{"merged", nullptr, {{"uid", pf::Value(1)}}});
    EXPECT_EQ(dashboard->ttLabel().text(), "-") << "another place's notice";
    // The uid matches the row's place, so the saved 7 is read again and the unsaved -9999 is lost.
    // Edits that should survive such a notice must be saved first.
    dashboard->update(pf::Notification{"merged", nullptr, {{"uid", pf::Value(18228265)}}});
    EXPECT_EQ(dashboard->ttLabel().text(), stored);

    // 21 degrees Celsius is 21 * 9 / 5 + 32 = 69.8 degrees Fahrenheit, shown rounded as 70.
    dashboard->setTemperature(vbase::Number(21.0), pf::Date(kMorning), *berlin);
    EXPECT_EQ(dashboard->ttLabel().text(), "70°F") << "in the user's unit";
    pf::UserDefaults::standardUserDefaults().setInteger(0, "temperature");
    // The unit is looked up when a temperature is set, so the same call gives Celsius once the
    // setting has changed.
    dashboard->setTemperature(vbase::Number(21.0), pf::Date(kMorning), *berlin);
    EXPECT_EQ(dashboard->ttLabel().text(), "21°C");
    EXPECT_NE(dashboard->updateLabel().text().find("11:30"), std::string::npos);
}

TEST_F(FavoriteCellsTest, ALocaleChangeRunsTheSetUpAgainWhileTheRowLives) {
    auto cell = laidOut<FavoriteCell>();
    auto old = laidOut<FavoriteCell_old>();
    // The night look is set first, so that the background colour found after the notice must come
    // from the set-up having run again.
    cell->setObs(observation(3, kNight), berlin);
    old->setObs(observation(3, kNight), berlin);
    ASSERT_EQ(cell->backgroundColor(), Colors::nighttime());
    pf::NotificationCenter::defaultCenter().post(pf::CurrentLocaleDidChangeNotification);
    // The set-up does not apply the observation's look again, so a row needs a new setObs to get
    // its day or night colour back.
    EXPECT_EQ(cell->backgroundColor(), Colors::background());
    EXPECT_EQ(old->backgroundColor(), Colors::background());
    // Gone rows hear nothing more (the sanitizer would see a late call).
    cell.reset();
    old.reset();
    pf::NotificationCenter::defaultCenter().post(pf::CurrentLocaleDidChangeNotification);
}

}  // namespace
