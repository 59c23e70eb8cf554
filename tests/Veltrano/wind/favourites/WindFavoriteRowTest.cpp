/*
 * Checks how one favourites row turns a weather record into the contents of its wind box. A row is
 * laid out, given an observation or a forecast step together with a place, and the box's labels,
 * bars, arrow and time are read back. The tests share the user defaults, which the fixture resets
 * for each test, and the record store behind the shared weather service. Other cases reuse the
 * row, leave out the date and switch the locale while a record is shown.
 */
#include <gtest/gtest.h>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/common/WindBox.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "Veltrano/wind/favourites/WindThemeFavoriteCell.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "tests/Veltrano/forecast/ForecastWorld.h"

using app::WindThemeFavoriteCell;
using forecasttest::ForecastWorld;

namespace {

class WindFavoriteRowTest : public ::testing::Test {
protected:
    // Runs after world_ and tokyo_ are built, because members are constructed before the
    // constructor's body. Unit 2 is the one the expected texts convert to, and a colour bar mode
    // left in the defaults could hide a bar that a test expects to see.
    WindFavoriteRowTest() {
        pf::UserDefaults::standardUserDefaults().setInteger(2, vbase::kKeyWind);
        pf::UserDefaults::standardUserDefaults().removeObjectForKey(app::keys::kColorbarMode);
    }
    static std::shared_ptr<WindThemeFavoriteCell> laidOut() {
        auto row = std::make_shared<WindThemeFavoriteCell>();
        row->setFrame({0, 0, 375, WindThemeFavoriteCell::cellHeight()});
        row->layoutIfNeeded();
        return row;
    }
    // The record is dated half an hour before forecasttest::kMarch10. The time check in the first
    // test repeats that offset of 1800 s, so both have to change together.
    static std::shared_ptr<vbase::WSObs> obs(double ff, double ffg, double dd) {
        auto record = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSObs>(vbase::WeatherStoreModel::kObsEntity);
        record->setDate(pf::Date(forecasttest::kMarch10 - 1800));
        record->setTt(6.0), record->setFf(ff), record->setFfg(ffg), record->setDd(dd);
        return record;
    }
    static std::string timeIn(const char* zone, double at) {
        pf::DateFormatter formatter;
        formatter.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
        formatter.setTimeZone(*pf::TimeZone::named(zone));
        return formatter.stringFromDate(pf::Date(at));
    }
    // The wind direction label is not covered here; the undated case below checks it separately.
    static void expectEmpty(const app::WindBox& box) {
        EXPECT_EQ(box.ffLabel().text(), "-");
        EXPECT_EQ(box.ffgLabel().text(), "-");
        EXPECT_TRUE(box.colorBarFF().isHidden());
        EXPECT_TRUE(box.colorBarFFG().isHidden());
        EXPECT_TRUE(box.timeLabel().isHidden());
        EXPECT_TRUE(box.windView().windPfeil()->isHidden());
    }

    ForecastWorld world_;
    std::shared_ptr<vbase::LocationResult> tokyo_ = ForecastWorld::placeAt(1850147, "Tokyo", 35.69, 139.69, "Asia/Tokyo");
};

}  // namespace

TEST_F(WindFavoriteRowTest, AnObservationFillsTheWindBoxInThePlacesZone) {
    auto row = laidOut();
    EXPECT_EQ(WindThemeFavoriteCell::cellHeight(), 60);
    row->setObs(obs(12, 20, 250), tokyo_);
    const auto& box = row->windBox();
    EXPECT_EQ(box.ffLabel().text(), pf::format("%0.0f", vbase::MeteoMapping::mapKnotsToUnit(2, 12)));
    EXPECT_EQ(box.ffgLabel().text(), pf::format("%0.0f", vbase::MeteoMapping::mapKnotsToUnit(2, 20)));
    // With sixteen points of 22.5 degrees each, 250 / 22.5 is about 11.1, and the eleventh point
    // clockwise from north is WSW.
    EXPECT_EQ(box.windDirectionLabel().text(), "WSW");
    EXPECT_FALSE(box.colorBarFF().isHidden());
    EXPECT_FALSE(box.colorBarFFG().isHidden());
    // Bar colours are looked up with the stored knots, not with the converted number shown in the
    // label.
    EXPECT_EQ(box.colorBarFF().backgroundColor(), app::WindThemeHelpers::mapWindColor(12));
    EXPECT_EQ(box.colorBarFFG().backgroundColor(), app::WindThemeHelpers::mapWindColor(20));
    EXPECT_EQ(box.colorBarBorderColor(), app::Colors::windThemeBorderNormal());
    // Searches for the time instead of comparing the whole text, so the label may carry other
    // words around it.
    EXPECT_NE(box.timeLabel().text().find(timeIn("Asia/Tokyo", forecasttest::kMarch10 - 1800)), std::string::npos);
    EXPECT_FALSE(box.timeLabel().isHidden());
    // The older row's parts that this row does not write stay out of sight.
    EXPECT_TRUE(row->ttLabel().isHidden());
    EXPECT_TRUE(row->symbolView().isHidden());

    // Gusts only: the wind bar goes.
    pf::UserDefaults::standardUserDefaults().setInteger(2, app::keys::kColorbarMode);
    // The record is set again because the mode changed after the box was filled; box refers into
    // the same row and so shows the new state.
    row->setObs(obs(12, 20, 250), tokyo_);
    EXPECT_TRUE(box.colorBarFF().isHidden());
    EXPECT_FALSE(box.colorBarFFG().isHidden());
    pf::UserDefaults::standardUserDefaults().removeObjectForKey(app::keys::kColorbarMode);
}

TEST_F(WindFavoriteRowTest, AReusedRowWithoutObservationShowsTheEmptyBox) {
    auto row = laidOut();
    row->setObs(obs(12, 20, 250), tokyo_);
    row->prepareForReuse();
    EXPECT_FALSE(row->obs());
    row->setObs(nullptr, nullptr);
    expectEmpty(row->windBox());
    // A forecast step fills it the same way; any other record empties it.
    auto step = ForecastWorld::step(forecasttest::kMarch10 + 3600);
    step->setFf(30.0), step->setFfg(41.0), step->setDd(90);
    row->setTopHour(step, tokyo_);
    EXPECT_EQ(row->windBox().windDirectionLabel().text(), "E");
    EXPECT_FALSE(row->windBox().timeLabel().isHidden());
    // The values 3, 5 and 10 are valid; it is the record's type that makes setTopHour empty the
    // box.
    row->setTopHour(obs(3, 5, 10), tokyo_);
    expectEmpty(row->windBox());
    // A place without a zone name: the device's zone.
    auto nowhere = ForecastWorld::placeAt(1, "Nowhere", 0, 0, "");
    row->setObs(obs(12, 20, 250), nowhere);
    EXPECT_TRUE(row->windBox().timeZone());
    EXPECT_FALSE(row->windBox().timeLabel().isHidden());
    // An observation without a date: the empty box as well.
    auto undated = obs(12, 20, 250);
    // The wind values equal those that filled the box above, so the missing date alone accounts
    // for the empty box.
    undated->setDate(std::nullopt);
    row->setObs(undated, tokyo_);
    expectEmpty(row->windBox());
    EXPECT_EQ(row->windBox().windDirectionLabel().text(), "-");
}

TEST_F(WindFavoriteRowTest, ItsOwnSetUpRunsAtCreationAndAtEveryLocaleChange) {
    auto row = laidOut();
    EXPECT_EQ(row->backgroundColor(), app::Colors::background());
    ASSERT_TRUE(row->selectedBackgroundView());
    EXPECT_EQ(row->selectedBackgroundView()->backgroundColor(), app::Colors::select());
    EXPECT_EQ(row->separatorInset(), pf::EdgeInsets{});
    EXPECT_FALSE(row->layer().shouldRasterize());
    row->setObs(obs(12, 20, 250), tokyo_);
    const std::string shown = row->windBox().ffLabel().text();
    // Red is a marker: if the set-up did not run again on the locale change, it would still be
    // there below.
    row->setBackgroundColor(pf::Color(1, 0, 0, 1));
    auto& env = pf::Environment::current();
    const std::string before = env.localeIdentifier();
    // Picks a locale that differs from the current one, so that the change is real: de_DE becomes
    // en_US, anything else becomes de_DE.
    env.setLocaleIdentifier(before == "de_DE" ? "en_US" : "de_DE");
    EXPECT_EQ(row->backgroundColor(), app::Colors::background());
    EXPECT_FALSE(row->layer().shouldRasterize());
    EXPECT_EQ(row->windBox().ffLabel().text(), shown);
    env.setLocaleIdentifier(before);
}
