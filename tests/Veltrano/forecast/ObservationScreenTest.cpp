/*
 * Drives the observation screen and reads the result back from its labels, views and help texts. A
 * test builds the screen from a storyboard, gives it an observation record and a place, and puts
 * it in a Phone, whose driver supplies taps and moves time on. The screen keeps working from the
 * record it was given: a changed value reaches the labels after updateView(), while windHelpText()
 * picks it up on the next call. The weather service, its store and the user defaults are shared,
 * so the fixture sets the units that the expected texts depend on.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ForecastWorld.h"
#include "Veltrano/forecast/obs/ObsLayout.h"
#include "Veltrano/forecast/obs/ObsViewController.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/settings/SimpleHelpViewController.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/GradientLayer.h"
#include "platform/ui/testing/Gallery.h"

using app::ObsViewController;
using forecasttest::ForecastWorld;
using forecasttest::Phone;

namespace {

// The fixture registers a second storyboard under this name, and screen(false) picks it.
constexpr const char* kFlipStoryboard = "forecast-test-flip";
// The first map picture of a test process is composed from the fixture server's map tiles, which
// it draws from the world geography: seconds under the sanitizers, more on a busy machine.
constexpr double kMapPictureSeconds = 30;

// Copies the whole feed through the stream buffer, line breaks included. A feed that cannot be
// opened gives an empty string and no error here.
std::string fixture(const std::string& name) {
    std::ifstream in(testsupport::TestEnvironment::fixture("feeds/" + name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ObservationScreenTest : public ::testing::Test {
protected:
    // The world's time starts at midnight UTC on 1 January 2026. Both units are set to 0 because
    // texts such as "1.2 mm/3h" hold for that setting only.
    ObservationScreenTest() : world_(1767225600) {
        pf::UserDefaults::standardUserDefaults().setInteger(0, vbase::kKeyPrecipiration);
        pf::UserDefaults::standardUserDefaults().setInteger(0, vbase::kKeyTemperature);
        pf::ui::Storyboard::registerScene<ObsViewController>(
            kFlipStoryboard, ObsViewController::kStoryboardIdentifier,
            {.view = [](ObsViewController& screen, pf::ui::View& view, pf::ui::NibBuilder& builder) {
                app::ObsLayout::build(screen, view, builder, false);
            }});
    }
    std::shared_ptr<ObsViewController> screen(bool withContentView = true) {
        auto board = withContentView ? ForecastWorld::storyboard() : pf::ui::Storyboard::named(kFlipStoryboard);
        return board->instantiate<ObsViewController>(ObsViewController::kStoryboardIdentifier);
    }
    // Inserts the record into the context of the shared service, as the screen's own data would
    // be, dated half an hour before the world's start: 23:30 UTC on 31 December. Each call makes
    // another record, so a test that changes values keeps the pointer.
    std::shared_ptr<vbase::WSObs> obs() {
        auto record = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSObs>(
            vbase::WeatherStoreModel::kObsEntity);
        // The same uid must appear in a merge notification for the screen to refresh; see the
        // merge test below.
        record->setUid(18228265);
        record->setDate(pf::Date(1767225600 - 1800));
        record->setTt(-5.6), record->setTd(-8.3), record->setFf(3.0), record->setFfg(6.0), record->setDd(260);
        record->setPpp(1026.8), record->setRrr(1.2), record->setRrrh(3), record->setN(1), record->setWw(2);
        record->setSymbol(2100000);
        return record;
    }

    ForecastWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = ForecastWorld::berlin();
};

}  // namespace

TEST_F(ObservationScreenTest, PrecipitationWithItsPeriodAndMissingValues) {
    ASSERT_TRUE(world_.import(fixture("small.xml"), berlin_));
    auto shown = screen();
    auto record = obs();
    shown->setObsData(record, berlin_);
    Phone phone(shown);
    auto& o = shown->outlets();
    EXPECT_EQ(o.rrr->text(), "1.2 mm/3h");
    record->setRrrh(1);
    shown->updateView();
    EXPECT_EQ(o.rrr->text(), "1.2 mm/h");
    // -9999 marks a missing value. Without a period the amount is left out altogether, although
    // 1.2 is still stored, and the label is empty rather than a dash.
    record->setRrrh(-9999);
    shown->updateView();
    EXPECT_EQ(o.rrr->text(), "");
    // A dew point of -80 beside air at -5.6 gives no usable humidity, so the label shows a dash
    // even though neither value is the missing marker.
    record->setTd(-80.0);
    shown->updateView();
    EXPECT_EQ(o.rh->text(), "-");
    record->setPpp(-9999);
    shown->updateView();
    EXPECT_EQ(o.ppp->text(), "-");
    EXPECT_FALSE(o.contentView->isHidden());
}

// Covers the late arrival of data: the screen is already showing when the observation comes, and
// the content must appear at full alpha without updateView() or any time passing.
TEST_F(ObservationScreenTest, WithoutAnObservationTheContentStaysHidden) {
    auto shown = screen();
    Phone phone(shown);
    EXPECT_TRUE(shown->outlets().contentView->isHidden());
    shown->setObsData(obs(), berlin_);
    EXPECT_FALSE(shown->outlets().contentView->isHidden());
    EXPECT_EQ(shown->outlets().contentView->alpha(), 1);
}

TEST_F(ObservationScreenTest, WindHelpTexts) {
    auto shown = screen();
    auto record = obs();
    shown->setObsData(record, berlin_);
    Phone phone(shown);
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with this prefix.
    EXPECT_EQ(shown->windHelpText().rfind("Wind at: 260°/", 0), 0u);
    EXPECT_NE(shown->windHelpText().find("\nMaximum gusts: "), std::string::npos);
    // 990 is a direction without degrees: the text shows "Rot." in place of the number.
    record->setDd(990);
    EXPECT_EQ(shown->windHelpText().rfind("Wind at: Rot.°/", 0), 0u);
    // For both directions the whole text gives way to the notice, although speed and gusts are
    // still set. 360 is handled like the missing marker here.
    for (const int direction : {360, -9999}) {
        record->setDd(direction);
        EXPECT_EQ(shown->windHelpText(), "This data is currently not available.");
    }
    record->setFfg(-9999);
    // The loop left the direction at -9999, which alone would remove the gusts from the text. A
    // valid direction is needed for the check to show that the missing gust does it.
    record->setDd(10);
    EXPECT_EQ(shown->windHelpText().find("gusts"), std::string::npos);
    // A tap on the wind opens the help popover with the text, once the screen has faded in.
    phone.driver().advance(0.5);
    phone.driver().tap(*shown->outlets().windView);
    phone.settle();
    // The help screen comes wrapped in a navigation controller, so the test unwraps two levels,
    // and each cast must succeed before it is used.
    auto* navigation = dynamic_cast<pf::ui::NavigationController*>(shown->presentedViewController());
    ASSERT_TRUE(navigation);
    auto* help = dynamic_cast<app::SimpleHelpViewController*>(navigation->topViewController());
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title(), "Wind");
    EXPECT_EQ(help->helptext(), shown->windHelpText());
}

TEST_F(ObservationScreenTest, WeatherHelpUsesTheScreensLocation) {
    auto elsewhere = ForecastWorld::placeAt(2988507, "Paris", 48.86, 2.35, "Europe/Paris");
    // Berlin is the stored city while the screen is given Paris, so the two places differ and the
    // screen has to work from the one it was handed.
    world_.store->setCityObject(berlin_);
    auto shown = screen();
    auto record = obs();
    record->setUid(2988507);
    shown->setObsData(record, elsewhere);
    Phone phone(shown);
    const auto text = vbase::MeteoMapping::stringForN(1, 2, app::ForecastTexts::language(), *record->date(), *elsewhere);
    ASSERT_TRUE(text && !text->empty());
    // 1/8 is the record's cloud cover of 1. It stands on a line of its own after a sentence that
    // ends in a full stop.
    EXPECT_NE(shown->weatherHelpText().find(".\nCloud cover 1/8"), std::string::npos);
    record->setN(-9999);
    shown->setObsData(record, elsewhere);
}

TEST_F(ObservationScreenTest, FlippingTheSymbolStoresWhichSideShows) {
    auto shown = screen(false);
    shown->setObsData(obs(), berlin_);
    Phone phone(shown);
    auto& o = shown->outlets();
    phone.driver().advance(0.5);
    // The map side shows first. The half second before the tap lets the screen fade in, and the
    // second after it lets the flip finish before the views are read.
    phone.driver().tap(*o.w_symbol);
    phone.driver().advance(1);
    EXPECT_FALSE(o.extendedObsView->isHidden());
    EXPECT_TRUE(o.mapContainer->isHidden());
    EXPECT_FALSE(pf::UserDefaults::standardUserDefaults().boolForKey(ObsViewController::kShowMapPreviewKey));
    // Flipping back shows that the key is written in both directions; a single flip would not tell
    // a stored false from one that was there before.
    phone.driver().tap(*o.w_symbol);
    phone.driver().advance(1);
    EXPECT_TRUE(o.extendedObsView->isHidden());
    EXPECT_TRUE(pf::UserDefaults::standardUserDefaults().boolForKey(ObsViewController::kShowMapPreviewKey));
}

TEST_F(ObservationScreenTest, TwoIntervalsFillTwoColumnsAndTheGradientFollowsThem) {
    ASSERT_TRUE(world_.import(fixture("small.xml"), berlin_));
    auto shown = screen();
    shown->setObsData(obs(), berlin_);
    Phone phone(shown);
    auto& o = shown->outlets();
    // The column checks below depend on exactly two intervals: index 1 is the last column in use,
    // and index 2 must be hidden.
    ASSERT_EQ(shown->overviewForecastArray().size(), 2u);
    EXPECT_FALSE(o.overviewContainer->isHidden());
    EXPECT_FALSE(o.tts[1]->isHidden());
    EXPECT_TRUE(o.tts[2]->isHidden());
    EXPECT_TRUE(o.labels[3]->isHidden());
    ASSERT_TRUE(shown->gradientLayer());
    EXPECT_EQ(shown->gradientLayer()->locations().front(), 0);
    EXPECT_EQ(shown->gradientLayer()->locations().back(), 1);
    const auto* mask = dynamic_cast<pf::ui::GradientLayer*>(o.overviewBackground->layer().mask().get());
    ASSERT_TRUE(mask);
    // The mask has stops at 15 percent of the width from either side, as 0.85 is 1 - 0.15.
    EXPECT_EQ(mask->locations(), (std::vector<double>{0, 0.15, 0.85, 1}));
    EXPECT_EQ(o.separatorWidths[0], 0.5);
}

TEST_F(ObservationScreenTest, MergesOfAnotherPlaceChangeNothingAndTheMapAnswerIsShown) {
    ASSERT_TRUE(world_.import(fixture("small.xml"), berlin_));
    auto shown = screen();
    shown->setObsData(obs(), berlin_);
    Phone phone(shown);
    auto& o = shown->outlets();
    EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return o.mapView->image() != nullptr; }, kMapPictureSeconds));
    EXPECT_EQ(o.imageTitle->text(), "Radar");
    EXPECT_EQ(shown->currentParameterID(), "rad_eu");
    // Any refresh writes the temperature label, so a text of the test's own reveals whether one
    // happened.
    o.tt->setText("marker");
    pf::NotificationCenter::defaultCenter().post(vbase::OVMeteoContextDidMergeNotification, nullptr, {{"uid", 4711}});
    EXPECT_EQ(o.tt->text(), "marker");
    // The label is read straight after the post with no run loop in between, so the refresh must
    // happen while the notification is being delivered.
    pf::NotificationCenter::defaultCenter().post(vbase::OVMeteoContextDidMergeNotification, nullptr, {{"uid", 18228265}});
    EXPECT_NE(o.tt->text(), "marker");
}

TEST_F(ObservationScreenTest, ADoubleTapAsksForAFreshObservationAtOnce) {
    // The counter exists before the screen does. A request sent while the screen opens would count
    // as well, so 1 means that the double tap alone asked, and asked once.
    shelltest::NoticeCounter asked(ObsViewController::kNeedMeteoUpdate);
    auto shown = screen();
    shown->setObsData(obs(), berlin_);
    Phone phone(shown);
    phone.driver().advance(0.5);
    phone.driver().touches().tap({200, 600}, 2);
    EXPECT_EQ(asked.count, 1);
}

TEST_F(ObservationScreenTest, BothSidesInTheGallery) {
    ASSERT_TRUE(world_.download(berlin_));
    const auto latest = vbase::WeatherService::sharedManager().weatherLastObsForLocation(berlin_, true, false);
    ASSERT_FALSE(latest.empty());
    // Each side gets a new screen, so nothing set for the first picture carries over into the
    // second.
    for (const bool extended : {false, true}) {
        auto shown = screen();
        shown->setObsData(latest.front(), berlin_);
        shown->setAlerts({ForecastWorld::warning(0, 2e9, 2)});
        const pf::Error error = pf::ui::testing::Gallery(VELTRANO_GALLERY)
                                    .write(shown, extended ? "forecast-observation-values" : "forecast-observation-map",
                                           pf::ui::testing::Gallery::Device::Phone, [&](pf::ui::Window&) {
                                               if (extended) {
                                                   // Switches sides through the outlets, which needs no
                                                   // tap and no wait for the flip.
                                                   shown->outlets().mapContainer->setHidden(true);
                                                   shown->outlets().extendedObsView->setHidden(false);
                                               }
                                               // The map picture arrives through the run loop, so
                                               // the loop has to turn until the image view holds
                                               // one or the limit is reached.
                                               pf::RunLoop::main().runUntil(
                                                   [&] { return shown->outlets().mapView->image() != nullptr; },
                                                   kMapPictureSeconds);
                                               pf::RunLoop::main().advance(1);
                                           });
        EXPECT_FALSE(error) << error.description();
    }
}
