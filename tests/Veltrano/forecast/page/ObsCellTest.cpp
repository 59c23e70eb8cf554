/*
 * Puts an observation cell into a phone window and checks what it makes of a record, from the
 * value texts and colours to the map picture, the hint and the taps. A test makes the Phone for
 * host_ first, then the cell with shownCell(), and then usually calls setData() with a record from
 * observation(). Time moves in two ways: the phone's driver advances animations by set amounts,
 * while map pictures arrive on the main run loop and are waited for. The cell reads and writes its
 * display choices in the user defaults, so the fixture sets them before each test.
 */
#include <gtest/gtest.h>

#include "PageWorld.h"
#include "Veltrano/forecast/page/WeatherMapPreviewCell.h"
#include "Veltrano/forecast/page/WeatherObsCellView.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "tests/Veltrano/forecast/TiltGroup.h"

using app::WeatherObsCellView;
using pagetest::PageWorld;
using pagetest::Phone;

namespace {

// Marks a value the record does not have. The cell must turn it into a dash or an empty label and
// not print it as a number.
constexpr double kMissing = -9999;

class ObsCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // googletest calls this after the fixture's members are built, so these writes come after
        // the set-up in PageWorld. The hint counts as already shown, and the tests about it switch
        // that back. Unit 0 matches the 0 passed to MeteoMapping in the expectations.
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.setBool(false, WeatherObsCellView::kShowMapPreviewKey);
        defaults.setBool(true, WeatherObsCellView::kDidShowMapHintKey);
        for (const char* unit : {"temperature", "precipitation", "pressure", "wind"}) defaults.setInteger(0, unit);
    }
    void TearDown() override {
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(WeatherObsCellView::kShowMapPreviewKey);
        defaults.removeObjectForKey(WeatherObsCellView::kDidShowMapHintKey);
    }
    // A plain observation, dated ten minutes before kMarch10. A test changes just the fields it is
    // about, and an empty date leaves the record undated.
    struct Values {
        double tt = 5, td = 1, ff = 8, ffg = 20, dd = 250, rrr = 1.2, rrrh = 3, ppp = 1012;
        std::optional<double> date = pagetest::kMarch10 - 600;
    };
    static std::shared_ptr<vbase::WSObs> observation(const Values& v) {
        // The record is inserted but not saved; the test about a deleted record saves it itself
        // and later posts this same uid to address it.
        auto obs = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSObs>(vbase::WeatherStoreModel::kObsEntity);
        obs->setUid(18228265);
        obs->setTt(v.tt), obs->setTd(v.td), obs->setFf(v.ff), obs->setFfg(v.ffg), obs->setDd(v.dd);
        obs->setRrr(v.rrr), obs->setRrrh(v.rrrh), obs->setPpp(v.ppp);
        obs->setN(2), obs->setWw(0), obs->setSymbol(1);
        if (v.date) obs->setDate(pf::Date(*v.date));
        return obs;
    }
    // A cell the width of a phone, in a window.
    std::shared_ptr<WeatherObsCellView> shownCell() {
        auto cell = std::make_shared<WeatherObsCellView>();
        // host_'s view is in a window only once the test has made its Phone. The cell's top at 80
        // matters to the hint test, which checks a position in the host's coordinates.
        host_->view().addSubview(cell);
        cell->setFrame({0, 80, 375, WeatherObsCellView::cellHeightForWidth(375)});
        cell->layoutIfNeeded();
        return cell;
    }

    PageWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = PageWorld::berlin();
    std::shared_ptr<pf::ui::ViewController> host_ = std::make_shared<pf::ui::ViewController>();
};

TEST_F(ObsCellTest, ValuesAndTheirMissingForms) {
    Phone phone(host_);
    auto cell = shownCell();
    const std::string hour = app::ForecastTexts::localized("h");
    // An empty rh or wind means that the case does not check it, while empty precipitation texts
    // are real expectations of an empty label.
    struct Case {
        const char* name;
        Values values;
        std::string rh, rrr, rrrUnits, rrrh, ffg, wind;
    };
    Values dry;
    dry.td = dry.tt = 5;  // saturated: 100 %
    Values noHumidity;
    noHumidity.td = kMissing;
    Values hourly;
    hourly.rrrh = 1;
    Values noPeriod;
    noPeriod.rrrh = kMissing;
    Values noAmount;
    noAmount.rrr = kMissing;
    Values calm;
    calm.ff = kMissing;
    calm.ffg = kMissing;
    const std::string mm = vbase::MeteoMapping::precipitationUnitForUnit(0);
    const std::string gust = vbase::MeteoMapping::formattedWindString(20, 0);
    // Period and amount go missing in different ways. Without a period all three precipitation
    // labels are empty; without an amount a dash takes its place, the unit goes and the period
    // stays. A period of one hour shows the bare hour sign without a number.
    const Case cases[] = {
        {"saturated", dry, "100%", "1.2", mm, vbase::MeteoMapping::formattedHoursString(3, hour), gust, ""},
        {"no dew point", noHumidity, "-", "1.2", mm, vbase::MeteoMapping::formattedHoursString(3, hour), gust, ""},
        {"one hour", hourly, "", "1.2", mm, hour, gust, ""},
        {"no period", noPeriod, "", "", "", "", gust, ""},
        {"no amount", noAmount, "", "-", "", vbase::MeteoMapping::formattedHoursString(3, hour), gust, ""},
        {"no wind", calm, "", "1.2", mm, vbase::MeteoMapping::formattedHoursString(3, hour), "-", "-"},
    };
    // All cases go through one cell, so each also shows that the texts of the one before are
    // replaced: the case without a period follows one with a full fraction.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        cell->setData(observation(test.values), berlin_);
        if (!test.rh.empty()) {
            EXPECT_EQ(cell->rh().text(), test.rh);
        }
        EXPECT_EQ(cell->rrr().text(), test.rrr);
        EXPECT_EQ(cell->rrrUnits().text(), test.rrrUnits);
        EXPECT_EQ(cell->rrrhLabel().text(), test.rrrh);
        // Unit over period reads as a fraction only with the divider between them.
        const bool fraction = !test.rrrUnits.empty() && !test.rrrh.empty();
        EXPECT_EQ(!cell->rrrTeiler().isHidden(), fraction);
        if (fraction) {
            // The line is one point high and lies below the unit, with one point of tolerance, and
            // above the period.
            const pf::Rect divider = cell->rrrTeiler().frame();
            EXPECT_EQ(divider.height, 1);
            EXPECT_GE(divider.width, 8);
            EXPECT_GE(divider.y, cell->rrrUnits().frame().y + cell->rrrUnits().frame().height - 1);
            EXPECT_LE(divider.y, cell->rrrhLabel().frame().y);
            EXPECT_EQ(cell->rrrTeiler().backgroundColor(), cell->rrrUnits().textColor());
        }
        EXPECT_EQ(cell->ffg().text(), test.ffg);
        if (!test.wind.empty()) {
            EXPECT_EQ(cell->windView().windSpeed(), test.wind);
            EXPECT_EQ(cell->windViewExt().windSpeed(), test.wind);
        }
    }
}

TEST_F(ObsCellTest, FeltTemperatureIsRoundedBeforeItIsFormatted) {
    Phone phone(host_);
    auto cell = shownCell();
    for (const double tt : {-7.3, -2.6, 4.4, 12.5, 33.2}) {
        SCOPED_TRACE(tt);
        Values values;
        values.tt = tt;
        values.td = tt - 4;
        cell->setData(observation(values), berlin_);
        // The felt temperature comes from air temperature, wind and dew point and goes through
        // std::round before it becomes text, so 2.5 would read as 3 and -2.5 as -3.
        const double felt = vbase::MeteoMapping::comfortTempWithTemperature(tt, values.ff, values.td);
        EXPECT_EQ(cell->wc().text(), vbase::MeteoMapping::formattedTempString(std::round(felt), 0, false));
    }
    // Halves go away from zero.
    EXPECT_EQ(std::round(2.5), 3);
    EXPECT_EQ(std::round(-2.5), -3);
}

TEST_F(ObsCellTest, TheScreenReaderHearsTheSixPartsInOrder) {
    Phone phone(host_);
    auto cell = shownCell();
    Values noDirection;
    noDirection.dd = kMissing;
    // Only the direction has a text of its own here, the raw 250 degrees or a dash. The rest is
    // put together from what the labels show, so the test pins the wording and the order, not the
    // values.
    for (const auto& [values, direction] : {std::pair{Values{}, std::string("250")}, std::pair{noDirection, std::string("-")}}) {
        cell->setData(observation(values), berlin_);
        const std::string expected = "Berlin, " + cell->time().text() + ". Current conditions:" + cell->weatherText().text() +
                                     " Temperature: " + cell->tt().text() + ", Feels Like: " + cell->wc().text() +
                                     ".Precipitation: " + cell->rrr().text() + cell->rrrUnits().text() + " Relative humidity: " +
                                     cell->rh().text() + " %.Wind: " + direction + " degrees at " +
                                     cell->windView().windSpeed().value_or("") + ", gusts:" + cell->ffg().text() + ".";
        EXPECT_EQ(cell->accessibilityLabel(), expected);
    }
}

TEST_F(ObsCellTest, DayOrNightIsDecidedOncePerRecordAndAnUndatedOneIsDay) {
    Phone phone(host_);
    auto cell = shownCell();
    Values night;
    night.date = pagetest::kMarch10 - 12 * pagetest::kHour;  // 23:30 in Berlin
    auto obs = observation(night);
    cell->setData(obs, berlin_);
    // The answer is stored on the record itself, and daylightSet() tells that it has been worked
    // out.
    EXPECT_TRUE(obs->daylightSet());
    EXPECT_FALSE(obs->isDaylight());
    // The background changes in an animation, so its colour is read only after that has had time
    // to run.
    phone.driver().advance(0.3);
    EXPECT_EQ(cell->backgroundColor(), app::Colors::obsNighttime());
    ASSERT_FALSE(cell->time().text().empty());

    Values undated;
    undated.date.reset();
    auto open = observation(undated);
    // Day is just a fallback for an undated record, so it is not stored as decided. Reusing the
    // cell shows that the time text of the record before is cleared.
    cell->setData(open, berlin_);
    EXPECT_TRUE(open->isDaylight());
    EXPECT_FALSE(open->daylightSet());
    // No time of the record before it.
    EXPECT_EQ(cell->time().text(), "");
    phone.driver().advance(0.3);
    EXPECT_EQ(cell->backgroundColor(), app::Colors::obsDaytime());
}

TEST_F(ObsCellTest, TheTimeIsShownOnTheLocationsClock) {
    Phone phone(host_);
    auto cell = shownCell();
    auto tokyo = PageWorld::placeAt(1850147, "Tokyo", 35.68, 139.69, "Asia/Tokyo");
    Values values;
    values.date = pagetest::kMarch10;  // 19:30 in Tokyo
    cell->setData(observation(values), tokyo);
    // kMarch10 is 10:30 UTC. The match needs the twelve-hour form, since 19:30 does not contain
    // 7:30, and neither does Berlin's 11:30.
    EXPECT_NE(cell->time().text().find("7:30"), std::string::npos) << cell->time().text();
}

TEST_F(ObsCellTest, ANewLocationClearsTheMapAtOnceAndPicturesOfOthersAreIgnored) {
    pf::UserDefaults::standardUserDefaults().setBool(true, WeatherObsCellView::kShowMapPreviewKey);
    Phone phone(host_);
    auto cell = shownCell();
    cell->setData(observation({}), berlin_);
    EXPECT_FALSE(cell->showExtendedObs());
    EXPECT_TRUE(cell->extendedObsView().isHidden());
    EXPECT_FALSE(cell->mapContainerView().isHidden());
    // The picture arrives while the main run loop is turning, which runUntil() does until the
    // condition holds or the time limit is reached.
    pf::RunLoop::main().runUntil([&] { return cell->currentParameterID().has_value(); }, pagetest::kMapPictureSeconds);
    ASSERT_TRUE(cell->currentParameterID());
    EXPECT_EQ(cell->imageTitle().text(), "Radar");
    EXPECT_FALSE(cell->imageDtg().isHidden());
    EXPECT_EQ(cell->imageDtg().text().substr(cell->imageDtg().text().size() - 2), "  ");

    auto hamburg = PageWorld::placeAt(2911298, "Hamburg", 53.55, 9.99, "Europe/Berlin");
    // The run loop does not turn between this call and the checks below, so setData() itself has
    // to clear the old title, time and picture. A parameter ID left over would also end the next
    // wait at once.
    cell->setData(observation({}), hamburg);
    EXPECT_EQ(cell->imageTitle().text(), "");
    EXPECT_EQ(cell->imageDtg().text(), "");
    EXPECT_TRUE(cell->imageDtg().isHidden());
    EXPECT_FALSE(cell->currentParameterID());
    EXPECT_FALSE(cell->mapView().image());
    pf::RunLoop::main().runUntil([&] { return cell->currentParameterID().has_value(); }, pagetest::kMapPictureSeconds);
    EXPECT_TRUE(cell->mapView().image());
}

TEST_F(ObsCellTest, ParallaxFollowsTheSettingAtTheNextPicture) {
    Phone phone(host_);
    auto cell = shownCell();
    cell->setData(observation({}), berlin_);
    // The picture is handed over directly and without an image, since only the title, the scale
    // and the motion effects are looked at.
    app::MapParameterImage picture{.image = nullptr, .descriptor = std::make_shared<vbase::MapParameterDescriptor>(),
                                   .dtg = pf::Date(pagetest::kMarch10)};
    picture.descriptor->setParamID(std::string("sat"));
    picture.descriptor->setName(std::string("Clouds"));
    pf::UserDefaults::standardUserDefaults().setBool(true, WeatherObsCellView::kParallaxKey);
    cell->setMapViewForMapParameterImage(picture);
    EXPECT_TRUE(forecasttest::tiltsAsOneGroup(cell->mapView()));
    // The enlargement gives the tilt some room: at a width of 375 it reaches 18.75 points past
    // each side, more than the 15 by which the effects move the centre.
    EXPECT_EQ(cell->mapView().transform(), pf::AffineTransform::scale(1.1, 1.1));
    // The next picture keeps the one group.
    cell->setMapViewForMapParameterImage(picture);
    // The helper accepts exactly one effect on the view, so a group added again with each picture
    // would fail here.
    EXPECT_TRUE(forecasttest::tiltsAsOneGroup(cell->mapView()));
    EXPECT_EQ(cell->imageTitle().text(), "Clouds");
    pf::UserDefaults::standardUserDefaults().setBool(false, WeatherObsCellView::kParallaxKey);
    cell->setMapViewForMapParameterImage(picture);
    EXPECT_TRUE(cell->mapView().motionEffects().empty());
    EXPECT_EQ(cell->mapView().transform(), pf::AffineTransform::identity());
    // TearDown does not remove this key, so the test does it itself.
    pf::UserDefaults::standardUserDefaults().removeObjectForKey(WeatherObsCellView::kParallaxKey);
}

TEST_F(ObsCellTest, TheHintPulsesThenFadesAndIsRememberedOnce) {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setBool(false, WeatherObsCellView::kDidShowMapHintKey);
    Phone phone(host_);
    auto cell = shownCell();
    cell->setData(observation({}), berlin_);
    cell->showHintView();
    ASSERT_TRUE(cell->hintView());
    EXPECT_EQ(cell->hintView()->superview(), &host_->view());
    // Centred on the symbol, in the coordinates of the view it joins.
    const pf::Rect symbol = cell->w_symbol().frame();
    // The hint is a child of the host view and not of the cell, so the symbol's centre is shifted
    // by the cell's origin: 0 across and 80 down.
    EXPECT_EQ(cell->hintView()->center(), (pf::Point{symbol.x + symbol.width / 2, 80 + symbol.y + symbol.height / 2}));
    EXPECT_EQ(cell->hintView()->alpha(), 0.8);
    // Two and a half passes of a second there and a second back.
    phone.driver().advance(4.9);
    // The pulse takes 2.5 times 2 seconds, so at 4.9 it is still running and nothing is remembered
    // yet, and at 5.1 it has ended.
    EXPECT_FALSE(defaults.boolForKey(WeatherObsCellView::kDidShowMapHintKey));
    phone.driver().advance(0.2);
    EXPECT_TRUE(defaults.boolForKey(WeatherObsCellView::kDidShowMapHintKey));
    ASSERT_TRUE(cell->hintView());
    // The alpha already has its final value while the fade runs; the view itself is removed when
    // the fade is over, within the next second.
    EXPECT_EQ(cell->hintView()->alpha(), 0);
    phone.driver().advance(1.0);
    EXPECT_FALSE(cell->hintView());
    EXPECT_EQ(host_->view().subviews().size(), 1u);
    // Shown once only.
    cell->showHintView();
    EXPECT_FALSE(cell->hintView());
}

TEST_F(ObsCellTest, ATapOnTheSymbolEndsTheHintAndFlipsToTheMap) {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setBool(false, WeatherObsCellView::kDidShowMapHintKey);
    Phone phone(host_);
    auto cell = shownCell();
    cell->setData(observation({}), berlin_);
    cell->showHintView();
    phone.driver().advance(0.5);
    ASSERT_TRUE(cell->hintView());
    ASSERT_TRUE(cell->showExtendedObs());
    phone.driver().tap(cell->w_symbol());
    // The mode, the setting and the end of the hint are settled almost at once. Which of the two
    // views is hidden is read only after the flip has had 0.6 seconds.
    phone.driver().advance(0.01);
    EXPECT_TRUE(defaults.boolForKey(WeatherObsCellView::kDidShowMapHintKey));
    EXPECT_FALSE(cell->hintView());
    EXPECT_FALSE(cell->showExtendedObs());
    EXPECT_TRUE(defaults.boolForKey(WeatherObsCellView::kShowMapPreviewKey));
    phone.driver().advance(0.6);
    EXPECT_TRUE(cell->extendedObsView().isHidden());
    EXPECT_FALSE(cell->mapContainerView().isHidden());
    phone.driver().tap(cell->w_symbol());
    phone.driver().advance(0.6);
    EXPECT_TRUE(cell->showExtendedObs());
    EXPECT_FALSE(defaults.boolForKey(WeatherObsCellView::kShowMapPreviewKey));
    EXPECT_FALSE(cell->extendedObsView().isHidden());
}

TEST_F(ObsCellTest, ATapOnTheMapOpensTheMapTabOnItsLayer) {
    pf::UserDefaults::standardUserDefaults().setBool(true, WeatherObsCellView::kShowMapPreviewKey);
    Phone phone(host_);
    auto cell = shownCell();
    std::string opened;
    // The cell does not open the map itself but reports the place and the layer through this
    // callback. The layer is that of the picture shown, so the test waits for one before it taps.
    cell->jumpToMapEngine = [&](const vbase::LocationResult& location, const std::string& layer) {
        opened = location.name().value_or("") + "/" + layer;
    };
    cell->setData(observation({}), berlin_);
    pf::RunLoop::main().runUntil([&] { return cell->currentParameterID().has_value(); }, pagetest::kMapPictureSeconds);
    ASSERT_TRUE(cell->currentParameterID());
    // The colours' animation takes no touches.
    phone.driver().advance(0.3);
    phone.driver().tap(cell->mapContainerView());
    phone.settle();
    EXPECT_EQ(opened, "Berlin/" + *cell->currentParameterID());
}

}  // namespace

// A record the store deletes meanwhile: a merge for the row's place leaves the observation row and
// the map preview of that record as they were.
TEST_F(ObsCellTest, AMergeAfterTheRecordWasDeletedChangesNothing) {
    Phone phone(host_);
    auto& service = vbase::WeatherService::sharedManager();
    auto obs = observation({});
    obs->setInsertDtg(pf::Date(pagetest::kMarch10 - 500));
    // The record has to reach the parent context before the sibling below can fetch it by its
    // object ID. A false result from save() means that it worked.
    ASSERT_FALSE(service.moc()->save());
    auto cell = shownCell();
    cell->setData(obs, berlin_);
    auto preview = std::make_shared<app::WeatherMapPreviewCell>();
    preview->setData(obs, berlin_);
    ASSERT_EQ(cell->tt().text(), "5°C");

    // A sibling of the main context, as the feed's imports are: its saves reach the main context's parent.
    auto other = pf::ManagedObjectContext::create(pf::ManagedObjectContext::ConcurrencyType::MainQueue);
    other->setParentContext(service.parentMoc());
    other->deleteObject(other->objectWithID(obs->objectID()));
    ASSERT_FALSE(other->save());
    // The notice carries the uid of the deleted record, which both cells were given before. The
    // second round meets cells that have already handled one such notice.
    for (int twice = 0; twice < 2; ++twice) {
        pf::NotificationCenter::defaultCenter().post(vbase::OVMeteoContextDidMergeNotification, nullptr,
                                                     {{vbase::WeatherService::kUIDKey, pf::Value(18228265)}});
    }
    EXPECT_EQ(cell->tt().text(), "5°C");
    EXPECT_EQ(cell->obs(), obs);
}
