/*
 * Tests three small table cells by themselves in a bare host controller, then the rule by which
 * the whole page sizes its feedback row. A cell goes through a fixture helper into a window, and
 * simulated sensor readings, run loop turns, a driven animation clock or a test clock then move it
 * on. The motion simulator and the user defaults are shared by the whole process, so whatever a
 * test changes there has to be put back before the next one starts.
 */
#include <gtest/gtest.h>

#include "PageWorld.h"
#include "Veltrano/forecast/page/FeedbackCellView.h"
#include "Veltrano/forecast/page/PageImages.h"
#include "Veltrano/forecast/page/SensorCellView.h"
#include "Veltrano/forecast/page/WeatherMapPreviewCell.h"
#include "Veltrano/shell/mappictures/MapParameterImage.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/services/MotionSimulator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"
#include "tests/Veltrano/forecast/TiltGroup.h"

using pagetest::PageWorld;
using pagetest::Phone;

namespace {

class SmallCellsTest : public ::testing::Test {
protected:
    // Runs even when a fatal assertion leaves the test body early, so a denied motion access or a
    // chosen unit cannot reach the next test.
    void TearDown() override {
        pf::MotionSimulator::current()->setMotionAccessAllowed(true);
        pf::UserDefaults::standardUserDefaults().removeObjectForKey("pressure");
    }
    // `fromNib` as the page's prototype is made; otherwise as code makes a row.
    template <class Cell>
    std::shared_ptr<Cell> shown(double height, bool fromNib = true) {
        auto cell = std::make_shared<Cell>();
        // This call has to come before the cell enters the window: a barometer row that skipped it
        // starts no altimeter there.
        if (fromNib) cell->awakeFromNib();
        cell->setFrame({0, 40, 375, height});
        // Callers make a Phone from `host_` first, so adding the cell here also brings it into a
        // window.
        host_->view().addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }

    PageWorld world_;
    std::shared_ptr<pf::ui::ViewController> host_ = std::make_shared<pf::ui::ViewController>();
};

// Keeps the votes in order instead of just the last one, so a test can see when a vote arrives and
// that it arrives once.
class VoteRecorder : public app::FeedbackCellDelegate {
public:
    void userVoted(int vote) override { votes.push_back(vote); }
    void userWantsToCloseFeedbackRow() override { ++closes; }
    std::vector<int> votes;
    int closes = 0;
};

TEST_F(SmallCellsTest, TheBarometerShowsReadingsInTheUsersUnitWhileInAWindow) {
    auto simulator = pf::MotionSimulator::current();
    for (const int unit : {0, 1}) {
        SCOPED_TRACE(unit);
        // Set before the cell is made. The expected text below is formatted with the same unit, so
        // the test checks that the setting reaches the formatter, not how a unit is written.
        pf::UserDefaults::standardUserDefaults().setInteger(unit, "pressure");
        Phone phone(host_);
        auto cell = shown<app::SensorCellView>(60);
        EXPECT_EQ(cell->sensor().text(), "Sensor");
        // Read before the run loop turns: until a reading arrives the row shows a dash.
        EXPECT_EQ(cell->pressure().text(), "Pressure: - ");
        pf::RunLoop::main().runUntilIdle();
        EXPECT_EQ(simulator->runningAltimeters(), 1u);
        // The pressure goes in as kilopascals and is shown from hectopascals, ten times the
        // number: 101.325 becomes 1013.25.
        ASSERT_FALSE(simulator->deliverAltitude(0, 101.325));
        pf::RunLoop::main().runUntilIdle();
        EXPECT_EQ(cell->pressure().text(),
                  "Pressure: " + vbase::MeteoMapping::formattedPressureString(vbase::Number(1013.25), unit, false));
        ASSERT_TRUE(cell->latestAltData());
        cell->removeFromSuperview();
        // No run loop turn lies between the removal and this count, so the altimeter has to stop
        // during the removal itself.
        EXPECT_EQ(simulator->runningAltimeters(), 0u);
        // Back in the window it asks and starts again.
        host_->view().addSubview(cell);
        pf::RunLoop::main().runUntilIdle();
        EXPECT_EQ(simulator->runningAltimeters(), 1u);
        // Leaves no altimeter running for the second unit, whose pass again expects a count of
        // exactly 1.
        cell->removeFromSuperview();
    }
}

TEST_F(SmallCellsTest, WithoutMotionAccessTheBarometerKeepsItsFirstText) {
    // Denied before the cell enters the window, because that is when it would start reading.
    pf::MotionSimulator::current()->setMotionAccessAllowed(false);
    Phone phone(host_);
    auto cell = shown<app::SensorCellView>(60);
    pf::RunLoop::main().runUntilIdle();
    pf::MotionSimulator::current()->deliverAltitude(0, 100);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(cell->pressure().text(), "Pressure: - ");
    EXPECT_FALSE(cell->latestAltData());
    cell->removeFromSuperview();
}

TEST_F(SmallCellsTest, ABarometerRowMadeInCodeReadsNothingInAWindow) {
    auto simulator = pf::MotionSimulator::current();
    Phone phone(host_);
    // Motion access is still allowed here, so the skipped `awakeFromNib` is the one reason for the
    // row to stay idle.
    auto cell = shown<app::SensorCellView>(60, false);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(cell->isReading());
    EXPECT_EQ(simulator->runningAltimeters(), 0u);
    simulator->deliverAltitude(0, 101.325);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(cell->latestAltData());
    cell->removeFromSuperview();
}

TEST_F(SmallCellsTest, AVoteFillsItsStarsFadesAndReportsAfterItsTimeline) {
    Phone phone(host_);
    auto cell = shown<app::FeedbackCellView>(72);
    auto recorder = std::make_shared<VoteRecorder>();
    cell->setDelegate(recorder);
    EXPECT_EQ(cell->titleLabel().text(), "USERFEEDBACK_ISCORRECT");
    EXPECT_EQ(cell->thankYouLabel().alpha(), 0);
    // Stars count from 0 but votes from 1: tapping star 2 fills stars 0, 1 and 2 and is reported
    // as vote 3.
    cell->star(2).sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cell->star(i).imageForState(pf::ui::Control::Normal),
                  app::PageImages::named(i < 3 ? "ic_star_white_48pt.png" : "ic_star_border_white_48pt.png"))
            << i;
    }
    // `at` is the time since the tap, and `votes` is the total received by then.
    struct Step {
        double at;
        bool starsFading, thanksFading;
        std::size_t votes;
    };
    // 0.5 s wait, 0.3 s star fade, 0.2 s thanks, 1.8 s until the vote is told.
    double clock = 0;
    for (const Step step : {Step{0.45, true, false, 0}, Step{0.9, false, true, 0}, Step{1.05, false, false, 0},
                            Step{2.75, false, false, 0}, Step{2.85, false, false, 1}}) {
        SCOPED_TRACE(step.at);
        // The driver takes a span, not a point in time: going from 0.45 to 0.9 advances it by
        // 0.45.
        phone.driver().advance(step.at - clock);
        clock = step.at;
        EXPECT_EQ(!cell->star(0).layer().animationKeys().empty(), step.starsFading);
        EXPECT_EQ(!cell->thankYouLabel().layer().animationKeys().empty(), step.thanksFading);
        EXPECT_EQ(recorder->votes.size(), step.votes);
    }
    // With the animations gone, the end values must remain on the views themselves.
    EXPECT_EQ(cell->star(4).alpha(), 0);
    EXPECT_EQ(cell->thankYouLabel().alpha(), 1);
    EXPECT_EQ(recorder->votes, std::vector<int>{3});
    cell->closeButtonPressed();
    EXPECT_EQ(recorder->closes, 1);
}

TEST_F(SmallCellsTest, TheFeedbackRowFoldsWithItsArrow) {
    EXPECT_EQ(app::FeedbackCellView::cellHeightForWidth(375, true), 32);
    EXPECT_EQ(app::FeedbackCellView::cellHeightForWidth(320, false), 72);
    // Neither a window nor `awakeFromNib` is needed here, as `setCollapsed` sets the arrow
    // directly.
    auto cell = std::make_shared<app::FeedbackCellView>();
    cell->setCollapsed(true);
    EXPECT_EQ(cell->arrow().image(), app::PageImages::named("DisclosureArrowDown"));
    cell->setCollapsed(false);
    EXPECT_EQ(cell->arrow().image(), app::PageImages::named("DisclosureArrowUp"));
}

TEST_F(SmallCellsTest, TheMapPreviewAsksForOnePictureAMinute) {
    EXPECT_EQ(app::WeatherMapPreviewCell::cellHeightForWidth(375), 173);
    Phone phone(host_);
    auto cell = shown<app::WeatherMapPreviewCell>(173);
    cell->setData(nullptr, PageWorld::berlin());
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    // The picture is answered later, so the loop turns until its ID is there or the limit of 30
    // runs out. The assertion below tells the two apart.
    pf::RunLoop::main().runUntil([&] { return cell->currentParameterID().has_value(); }, 30);
    ASSERT_TRUE(cell->currentParameterID());
    EXPECT_EQ(cell->imageTitle().text(), "Radar");
    EXPECT_FALSE(cell->headerView().isHidden());
    // Remembered instead of assumed to be 1, because the layouts so far may have asked more than
    // once.
    const int asked = cell->requests();
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->requests(), asked);
    // One second more than the minute. It is the test clock that moves, and the next layout pass
    // is what makes the new request.
    world_.env.clock().advance(61);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->requests(), asked + 1);
    // Lets the answer to the last request arrive while the cell and its window still exist.
    pf::RunLoop::main().runUntilIdle();
}

TEST_F(SmallCellsTest, TheMapPreviewTiltsAsOneGroupWhileParallaxIsOn) {
    Phone phone(host_);
    auto cell = shown<app::WeatherMapPreviewCell>(173);
    const app::MapParameterImage picture{};
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setBool(true, app::keys::kParallax);
    cell->setMapViewForMapParameterImage(picture);
    EXPECT_TRUE(forecasttest::tiltsAsOneGroup(cell->mapView()));
    // The setting is read when the picture is set, so it takes a second call to drop the effects
    // that the first one added.
    defaults.setBool(false, app::keys::kParallax);
    cell->setMapViewForMapParameterImage(picture);
    EXPECT_TRUE(cell->mapView().motionEffects().empty());
    // `TearDown` does not cover this key.
    defaults.removeObjectForKey(app::keys::kParallax);
}

}  // namespace

namespace {

class FeedbackRuleTest : public ::testing::Test {
protected:
    void TearDown() override {
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        for (const char* key : {app::WeatherViewController::kFeedbackNeverKey, app::WeatherViewController::kFeedbackLaterKey,
                                app::WeatherViewController::kFeedbackUnfoldedKey, "userfeedback_lastvote_for_uid_18228265"}) {
            defaults.removeObjectForKey(key);
        }
    }
    PageWorld world_;
};

TEST_F(FeedbackRuleTest, TheFeedbackRowsHeightFollowsTheSettingsAndTheLastVote) {
    auto berlin = PageWorld::berlin();
    // Without a downloaded observation the page would have no date to store with a vote.
    ASSERT_TRUE(world_.download(berlin));
    auto page = world_.page(berlin);
    Phone phone(page);
    ASSERT_TRUE(page->obs());
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    struct Case {
        const char* name;
        const char* key;
        double height;
    };
    // Each case sets one key and clears it again, so the cases do not add up. With no key set the
    // row is folded, and 32 and 72 are the heights the cell itself gives.
    const Case cases[] = {{"folded", nullptr, 32},
                          {"unfolded", app::WeatherViewController::kFeedbackUnfoldedKey, 72},
                          {"never again", app::WeatherViewController::kFeedbackNeverKey, 0},
                          {"at the next start", app::WeatherViewController::kFeedbackLaterKey, 0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.key) defaults.setBool(true, test.key);
        EXPECT_EQ(page->feedbackRowHeight(), test.height);
        if (test.key) defaults.removeObjectForKey(test.key);
    }
    // A vote hides the row until a newer observation comes.
    page->userVoted(4);
    // The date stored is that of the observation shown, not the time of the vote, so a newer
    // observation can be told from the one already judged.
    EXPECT_EQ(defaults.objectForKey("userfeedback_lastvote_for_uid_18228265").dateValue(), page->obs()->date());
    EXPECT_EQ(page->feedbackRowHeight(), 0);
    // Whatever the settings, the page gives the row no place.
    EXPECT_EQ(page->tableView().numberOfRowsInSection(app::WeatherViewController::FeedbackSection), 0);
    EXPECT_EQ(page->tableView().numberOfRowsInSection(app::WeatherViewController::MapSection), 0);
}

}  // namespace
