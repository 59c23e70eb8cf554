/*
 * Drives the wind theme settings screen and its rows through real windows, taps and control
 * events, then checks stored defaults, posted notifications and laid-out frames. The fixture
 * resets the stored settings, registers the scenes and selects Berlin before a test body runs. A
 * test then makes a screen, shows it in a window and lets the main run loop go idle before it
 * looks at anything. Defaults are the shared state between test and screen, so a test that needs a
 * certain unit, look or bar mode writes it before the code that reads it. The legend tests skip
 * the window and lay out a single row by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/shell/settings/ScreenClass.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/bars/HorizontalBarCollectionViewController.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "Veltrano/wind/page/WindDayCellView.h"
#include "Veltrano/wind/settings/WindBarModeCellView.h"
#include "Veltrano/wind/settings/WindHorizontalBarView.h"
#include "Veltrano/wind/settings/WindMinMaxSlider.h"
#include "Veltrano/wind/settings/WindThemeInformationCellViewTableViewCell.h"
#include "Veltrano/wind/settings/WindThemeSettingsInfoHeaderCellView.h"
#include "Veltrano/wind/settings/WindThemeSettingsTableViewController.h"
#include "Veltrano/wind/settings/WindThresholdsSettingsCellView.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/forecast/ForecastWorld.h"

namespace {

using app::WindThemeSettingsTableViewController;
using forecasttest::ForecastWorld;
using pf::ui::IndexPath;

pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }

// Today and tomorrow in Berlin with a stiff afternoon breeze.
std::string berlinFeed() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<weatherfeed lid=\"18228265\" mode=\"premium\"><forecast expires=\"\">"
                      "<day dtg=\"2026-03-10T00:00:00+01:00\" tx=\"12.0\" tn=\"3.0\" symbol=\"1100000\" ff=\"14\" dd=\"250\"/>"
                      "<day dtg=\"2026-03-11T00:00:00+01:00\" tx=\"10.0\" tn=\"2.0\" symbol=\"2100000\" ff=\"9\" dd=\"200\"/>";
    // Speeds cycle through 6 to 17 with gusts 6 higher: hour 11 gives 17 and 23, hour 12 falls
    // back to 6 and 12. The last entry is written as T24 on the same date, so all 24 hours carry
    // 10 March.
    for (int hour = 1; hour <= 24; ++hour)
        xml += pf::format("<hour dtg=\"2026-03-10T%02d:00:00+01:00\" tt=\"8.0\" ff=\"%d\" ffg=\"%d\" dd=\"250\" interval=\"3600\" symbol=\"1100000\"/>",
                          hour, 6 + hour % 12, 12 + hour % 12);
    return xml + "</forecast></weatherfeed>";
}

class WindSettingsScreenTest : public ::testing::Test {
protected:
    // Clearing the theme and bar mode keys makes each test begin as on a first start, whatever an
    // earlier test stored. The city goes into the store here because a screen takes its location
    // from there.
    WindSettingsScreenTest() {
        defaults().setInteger(2, vbase::kKeyWind);
        defaults().removeObjectForKey(app::keys::kLastTheme);
        defaults().removeObjectForKey(app::keys::kColorbarMode);
        app::AppComposition::registerSettings();
        app::HorizontalBarCollectionViewController::registerScene(app::ForecastStoryboard::kName);
        world_.store->setCityObject(berlin_);
    }
    // Closing in the destructor body runs the remaining main loop work while world_ and berlin_
    // still exist; members are destroyed only after the body ends.
    ~WindSettingsScreenTest() override { close(); }

    std::shared_ptr<WindThemeSettingsTableViewController> fromTree() {
        return pf::ui::Storyboard::named("settings")->instantiate<WindThemeSettingsTableViewController>(WindThemeSettingsTableViewController::kIdentifier);
    }
    // In a navigation controller of a window, laid out.
    void show(const std::shared_ptr<WindThemeSettingsTableViewController>& screen) {
        // The previous window goes first, so a test can show a second screen without two windows
        // competing for key status.
        close();
        window_ = std::make_shared<pf::ui::Window>();
        window_->setRootViewController(std::make_shared<pf::ui::NavigationController>(screen));
        window_->makeKeyAndVisible();
        window_->layoutIfNeeded();
        // Work queued while the screen appeared has to run before a test reads frames or texts.
        pf::RunLoop::main().runUntilIdle();
    }
    // The order matters: detach the controller, let the loop finish what that queued, then drop
    // the window. With no window open it just drains the loop, so calling it twice does no harm.
    void close() {
        if (window_) window_->setRootViewController(nullptr);
        pf::RunLoop::main().runUntilIdle();
        window_.reset();
    }
    // Throws instead of using ASSERT, which needs a function returning void. The reference does
    // not keep the switch alive, so the screen must outlive its use.
    static pf::ui::Switch& switchOf(WindThemeSettingsTableViewController& screen) {
        auto cell = screen.tableView().cellForRowAtIndexPath(IndexPath::forRow(0, 0));
        if (!cell) throw std::runtime_error("no switch row");
        auto* control = dynamic_cast<pf::ui::Switch*>(cell->accessoryView().get());
        if (!control) throw std::runtime_error("no switch");
        return *control;
    }
    // Sets the state first, then sends one ValueChanged by hand, so a handler reading the switch
    // finds the new value. The change counts in the tests rely on a single event for each flip.
    static void flip(pf::ui::Switch& control, bool on) {
        control.setOn(on);
        control.sendActionsForControlEvents(pf::ui::Control::ValueChanged);
    }

    ForecastWorld world_;  // 10 March 2026, 11:30 in Berlin
    std::shared_ptr<vbase::LocationResult> berlin_ = ForecastWorld::berlin();
    std::shared_ptr<pf::ui::Window> window_;
};

}  // namespace

TEST_F(WindSettingsScreenTest, TheSettingsTreeOpensTheRealScreen) {
    auto screen = fromTree();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->thresholdsCell());
    // The same identifier must also lead to the screen through the class registry, and a screen
    // made that way must already have its bar selection cell.
    auto made = app::ScreenClass::named(WindThemeSettingsTableViewController::kIdentifier);
    ASSERT_TRUE(made);
    auto fromClass = std::dynamic_pointer_cast<WindThemeSettingsTableViewController>(made->make());
    ASSERT_TRUE(fromClass);
    EXPECT_TRUE(fromClass->barSelectionCell());
    show(screen);
    EXPECT_EQ(screen->title(), "Wind Theme");
    EXPECT_EQ(screen->location(), app::DataStore::sharedManager().cityObject());
    EXPECT_TRUE(screen->location());
    EXPECT_EQ(screen->headerCell()->header1Label().text(), "Your personal wind look");
    ASSERT_TRUE(screen->infoView());
    auto* info = dynamic_cast<pf::ui::Label*>(screen->infoView()->viewWithTag(123));
    ASSERT_TRUE(info);
    // The label is 20 points narrower than the screen and its holder 20 points taller than the
    // label: a 320-point view gives a 300-point label, and a 60-point text an 80-point holder.
    EXPECT_EQ(info->frame().width, screen->view().bounds().width - 20);
    EXPECT_EQ(screen->infoView()->frame().height, info->frame().height + 20);
    EXPECT_GT(info->frame().height, 20);
    EXPECT_EQ(screen->barCellController()->location(), screen->location());

    // Opened as help, the opener's title stays.
    auto help = WindThemeSettingsTableViewController::fromNib();
    ASSERT_TRUE(help);
    help->setShowHeader(true);
    // Set before show(), so the check below proves that loading and presenting the screen leaves a
    // given title alone.
    help->setTitle("Wind Theme help");
    show(help);
    EXPECT_EQ(help->title(), "Wind Theme help");
}

TEST_F(WindSettingsScreenTest, TheSwitchStoresTheLookAnnouncesItAndTogglesTheCover) {
    int changes = 0;
    const void* sender = nullptr;
    // Observes with no sender filter and records the sender's address, so the test can check that
    // the notice comes from this very screen.
    auto token = pf::NotificationCenter::defaultCenter().addObserver(app::ThemeChangedNotification, nullptr, [&](const pf::Notification& n) {
        ++changes;
        sender = n.sender;
    });
    auto screen = fromTree();
    show(screen);
    // First start: off, with the cover below the switch row over the whole content.
    EXPECT_FALSE(switchOf(*screen).isOn());
    ASSERT_TRUE(screen->darkOverlay());
    // The cover is as tall as the whole content although it starts below the switch row, so it
    // overshoots the end: a row ending at 80 with 900 points of content gives a cover from 80 to
    // 980.
    const pf::Rect cover = screen->darkOverlay()->frame();
    // It leaves the switch row free.
    EXPECT_EQ(cover.y, screen->tableView().rectForRowAtIndexPath(IndexPath::forRow(0, 0)).maxY());
    EXPECT_GT(cover.y, 44);
    EXPECT_EQ(cover.width, screen->tableView().bounds().width);
    EXPECT_EQ(cover.height, screen->tableView().contentSize().height);
    // In front of every row.
    bool coverSeen = false;
    // Subviews run from back to front, so a cell found after the cover would be drawn over it. The
    // check after the loop is needed because a missing cover would otherwise pass unnoticed.
    for (const auto& part : screen->tableView().subviews()) {
        if (part == screen->darkOverlay()) coverSeen = true;
        else if (dynamic_cast<pf::ui::TableViewCell*>(part.get())) { EXPECT_FALSE(coverSeen); }
    }
    EXPECT_TRUE(coverSeen);

    // Holds the view itself, because darkOverlay() is already null right after the tap while the
    // old cover is still in the table.
    std::shared_ptr<pf::ui::View> fading = screen->darkOverlay();
    // A finger reaches the switch past the cover.
    pf::ui::testing::TouchDriver(*window_).tap(switchOf(*screen));
    EXPECT_TRUE(switchOf(*screen).isOn());
    EXPECT_EQ(defaults().stringForKey(app::keys::kLastTheme), std::optional<std::string>(app::keys::kThemeWind));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sender, screen.get());
    EXPECT_FALSE(screen->darkOverlay());
    EXPECT_TRUE(fading->superview());  // still fading out
    // Moves the run loop's clock by hand; 0.31 s must be enough to finish the fade and take the
    // view out.
    pf::RunLoop::main().advance(0.31);
    EXPECT_FALSE(fading->superview());

    flip(switchOf(*screen), false);
    // Switching off stores the standard theme's name rather than removing the key, so this state
    // differs from a first start in the defaults.
    EXPECT_EQ(defaults().stringForKey(app::keys::kLastTheme), std::optional<std::string>(app::keys::kThemeStandard));
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(screen->darkOverlay());
    EXPECT_EQ(screen->darkOverlay()->alpha(), 1);

    // With the look stored on, the screen opens without a cover and the switch on.
    defaults().setObject(pf::Value(std::string(app::keys::kThemeWind)), app::keys::kLastTheme);
    // The value was written straight to the defaults without a notice, so a new screen is needed
    // to show that the look is read on opening.
    auto again = fromTree();
    show(again);
    EXPECT_FALSE(again->darkOverlay());
    EXPECT_TRUE(switchOf(*again).isOn());
}

TEST_F(WindSettingsScreenTest, TheColourBarChoiceIsStoredAnnouncedAndSizesThePreview) {
    auto screen = fromTree();
    show(screen);
    int updates = 0;
    auto token = pf::NotificationCenter::defaultCenter().addObserver(app::WindThemeSettingsUpdatedNotification, nullptr,
                                                                     [&](const pf::Notification&) { ++updates; });
    auto& row = *screen->barSelectionCell();
    row.layoutIfNeeded();
    auto& segments = row.segmentedControl();
    ASSERT_EQ(segments.numberOfSegments(), 3u);
    EXPECT_EQ(segments.titleForSegment(2), std::optional<std::string>("Gusts"));
    EXPECT_EQ(segments.selectedSegmentIndex(), 0);
    EXPECT_EQ(row.colorBarInfoLabel().text(), "Which colour bars are you interested in?");
    struct Case {
        int pick;
        double height;
    };
    // Starts with 2 because segment 0 is already selected, which makes each of the three picks a
    // real change. The segment index is stored as the mode unchanged, and layout runs before the
    // row height is measured.
    for (const Case c : {Case{2, 64}, Case{1, 64}, Case{0, 90}}) {
        segments.setSelectedSegmentIndex(c.pick);
        segments.sendActionsForControlEvents(pf::ui::Control::ValueChanged);
        EXPECT_EQ(defaults().integerForKey(app::keys::kColorbarMode), c.pick);
        screen->view().layoutIfNeeded();
        EXPECT_EQ(screen->tableView().rectForRowAtIndexPath(IndexPath::forRow(0, 4)).height, c.height);
    }
    // Checked before the notice posted by hand below, which this observer would count as well.
    EXPECT_EQ(updates, 3);
    // A mode outside the choices: no segment, the tall row.
    defaults().setInteger(7, app::keys::kColorbarMode);
    // Writing the default bypasses the control, so the notice is posted here to make the table
    // measure the preview row again.
    pf::NotificationCenter::defaultCenter().post(app::WindThemeSettingsUpdatedNotification);
    screen->view().layoutIfNeeded();
    // The row picks its segment from the stored mode during layout, and layoutIfNeeded does
    // nothing unless the row is marked first.
    row.setNeedsLayout();
    row.layoutIfNeeded();
    EXPECT_EQ(segments.selectedSegmentIndex(), pf::ui::SegmentedControl::kNoSegment);
    EXPECT_EQ(screen->tableView().rectForRowAtIndexPath(IndexPath::forRow(0, 4)).height, 90);
}

TEST_F(WindSettingsScreenTest, TheLegendShowsTheScaleInTheUsersUnit) {
    app::WindThresholdsSettingsCellView row;
    // Collects the label texts in subview order and skips the ticks, which are plain views in the
    // same container.
    const auto texts = [&row] {
        std::vector<std::string> found;
        for (const auto& part : row.legendValuesView().subviews())
            if (auto* label = dynamic_cast<pf::ui::Label*>(part.get())) found.push_back(label->text());
        return found;
    };
    // The fixture stores unit 2, so knots must be set before any label is made or measured.
    defaults().setInteger(1, vbase::kKeyWind);  // knots
    row.setFrame({0, 0, 330, 48});
    row.layoutIfNeeded();
    row.slider().setFrame({15, 4, 300, 24});
    row.fillLegendValues();
    const double label = app::WindThresholdsSettingsCellView::createLabelWithWind(90)->frame().width;
    // One interval takes 1.2 label widths. A 30-point label gives 300 / 36 = 8.33, so 8 intervals
    // and 9 labels; a 20-point label gives 12.5, which is over 9 and falls back to 7 labels.
    const int n = static_cast<int>(300 / (label * 1.2));
    ASSERT_GE(n, 1);
    const auto shown = texts();
    const int count = n > 9 ? 7 : n + 1;
    EXPECT_EQ(static_cast<int>(shown.size()), count);
    EXPECT_EQ(shown.front(), "0kn");
    EXPECT_EQ(shown.back(), "90kn");
    EXPECT_EQ(row.legendValuesView().subviews().size(), 2 * shown.size());
    // The first tick sits under the zero thumb's centre.
    EXPECT_EQ(row.legendValuesView().subviews().front()->frame().x, row.slider().calculatePosition(0));
    // The legend stays the scale whatever the range.
    row.slider().setMin(40);
    // Calls the delegate method directly, as a drag would, to show that a moved lower thumb does
    // not shift the scale.
    row.minimumValueChanged(40);
    row.fillLegendValues();
    EXPECT_EQ(texts(), shown);

    // A slider one label wide holds 1 / 1.2 = 0.83 intervals, which truncates to 0. The refill
    // must also remove the legend built before.
    row.slider().setFrame({15, 4, label, 24});
    row.fillLegendValues();
    EXPECT_TRUE(row.legendValuesView().subviews().empty());
}

// Interval counts that are no whole number: the step comes from the whole part, the labels run
// while i <= n. The slider width is a multiple of the maximum's label width, so that the counts
// are those of the worked example (a 300-point slider and a 40-point label give 6.25) whatever
// the font measures.
TEST_F(WindSettingsScreenTest, TheLegendCountsFractionalIntervalsAsTheWorkedExample) {
    defaults().setInteger(1, vbase::kKeyWind);  // knots
    app::WindThresholdsSettingsCellView row;
    row.setFrame({0, 0, 330, 48});
    row.layoutIfNeeded();
    const double label = app::WindThresholdsSettingsCellView::createLabelWithWind(90)->frame().width;
    ASSERT_GT(label, 0);
    struct Case {
        const char* name;
        double intervals;  // slider width / (label width × 1.2)
        std::vector<std::string> texts;
    };
    // For 8.5 the step is 90 / 8 = 11.25, and halves round to the even number: 22.5 shows as 22
    // but 67.5 as 68. The limit of 9 is compared with the fraction itself, so 9.5 already exceeds
    // it. For 1.5 the step is 90, leaving just 0 and 90.
    const std::vector<Case> cases = {
        {"6.25: step 15", 6.25, {"0kn", "15kn", "30kn", "45kn", "60kn", "75kn", "90kn"}},
        {"6.9: still step 15", 6.9, {"0kn", "15kn", "30kn", "45kn", "60kn", "75kn", "90kn"}},
        {"8.5: step 11.25", 8.5, {"0kn", "11kn", "22kn", "34kn", "45kn", "56kn", "68kn", "79kn", "90kn"}},
        {"9.5: more than 9 counts as 6", 9.5, {"0kn", "15kn", "30kn", "45kn", "60kn", "75kn", "90kn"}},
        {"1.5: the ends only", 1.5, {"0kn", "90kn"}},
        {"0.9: no legend", 0.9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Inverts the interval formula: with a 40-point label, 8.5 intervals need 8.5 × 40 × 1.2 =
        // 408 points.
        row.slider().setFrame({15, 4, c.intervals * label * 1.2, 24});
        row.fillLegendValues();
        std::vector<std::string> texts;
        std::vector<double> ticks;
        for (const auto& part : row.legendValuesView().subviews()) {
            if (auto* text = dynamic_cast<pf::ui::Label*>(part.get())) texts.push_back(text->text());
            else ticks.push_back(part->frame().x);
        }
        EXPECT_EQ(texts, c.texts);
        ASSERT_EQ(ticks.size(), c.texts.size());
        // The case without a legend stops here, since front() and back() on an empty vector are
        // undefined.
        if (ticks.empty()) continue;
        EXPECT_EQ(ticks.front(), row.slider().calculatePosition(0));
        EXPECT_EQ(ticks.back(), row.slider().calculatePosition(90)) << "the last tick under the maximum";
    }
}

// In Beaufort the legend keeps the knots scale: the same ticks, the labels the rounded forces, so
// neighbours may repeat.
TEST_F(WindSettingsScreenTest, TheLegendInBeaufortLabelsTheForcesOfTheKnotsScale) {
    app::WindThresholdsSettingsCellView row;
    row.setFrame({0, 0, 330, 48});
    row.layoutIfNeeded();
    // The unit is stored before the label is measured, because the label's text and width depend
    // on it. Sizing the slider from that width gives 6.25 intervals in both units, and ticks are
    // taken relative to the zero position.
    const auto legend = [&row](int unit) {
        defaults().setInteger(unit, vbase::kKeyWind);
        const double label = app::WindThresholdsSettingsCellView::createLabelWithWind(90)->frame().width;
        row.slider().setFrame({15, 4, 6.25 * label * 1.2, 24});
        row.fillLegendValues();
        std::pair<std::vector<std::string>, std::vector<double>> shown;
        for (const auto& part : row.legendValuesView().subviews()) {
            if (auto* text = dynamic_cast<pf::ui::Label*>(part.get())) shown.first.push_back(text->text());
            else shown.second.push_back(part->frame().x - row.slider().calculatePosition(0));
        }
        return shown;
    };
    // Knots come first and Beaufort last, which leaves Beaufort stored for the label made at the
    // end of the test.
    const auto knots = legend(1);
    const auto beaufort = legend(0);
    const std::string bft = vbase::MeteoMapping::windUnitForUnit(0);
    ASSERT_FALSE(bft.empty());
    std::vector<std::string> forces;
    // The forces for 0, 15, 30, 45, 60, 75 and 90 knots; 75 and 90 both reach force 12, hence the
    // repeat.
    for (const char* force : {"0", "4", "7", "9", "11", "12", "12"}) forces.push_back(force + bft);
    EXPECT_EQ(beaufort.first, forces);
    // Seven ticks for the same seven knots values, spread the same way over the track.
    ASSERT_EQ(beaufort.second.size(), 7u);
    ASSERT_EQ(knots.second.size(), 7u);
    // The two sliders differ in width, so each tick is compared as a share of the last one. Index
    // 0 is left out, being the origin of both.
    for (std::size_t i = 1; i < 7; ++i)
        EXPECT_NEAR(beaufort.second[i] / beaufort.second[6], knots.second[i] / knots.second[6], 1e-9) << i;
    // The maximum's label ("12" and the unit) is the width the count is taken from.
    const auto widest = app::WindThresholdsSettingsCellView::createLabelWithWind(90);
    EXPECT_EQ(widest->text(), "12" + bft);
}

TEST_F(WindSettingsScreenTest, ThePreviewDayRowIsTodaysWindRow) {
    // The feed must be in the store before the screen is made, so that the preview row finds a day
    // to show.
    ASSERT_TRUE(world_.import(berlinFeed(), berlin_));
    auto screen = fromTree();
    show(screen);
    auto cell = screen->tableView().cellForRowAtIndexPath(IndexPath::forRow(0, 5));
    ASSERT_EQ(cell.get(), screen->dayCell());
    ASSERT_TRUE(screen->dayCell()->data());
    // What the wind page shows for today.
    app::WindDayCellView page;
    // This cell is constructed directly, not loaded from a nib, so its setup has to be called by
    // hand before it gets data.
    page.awakeFromNib();
    const auto topHour = app::WindThemeHelpers::findTopHourForDayIndex(0, berlin_);
    ASSERT_TRUE(topHour);
    // Both cells share one day record, so the texts compared below can differ only through the
    // hour, the location or the way the cell writes them.
    page.setData(screen->dayCell()->data(), topHour, berlin_);
    EXPECT_EQ(screen->dayCell()->day().text(), page.day().text());
    EXPECT_EQ(screen->dayCell()->tx().text(), page.tx().text());
    EXPECT_EQ(screen->dayCell()->tn().text(), page.tn().text());
}

TEST_F(WindSettingsScreenTest, FamilyRowsAndBarHolder) {
    EXPECT_EQ(app::WindThemeInformationCellViewTableViewCell::cellHeight(), 200);
    app::WindHorizontalBarView holder({0, 0, 100, 10});
    // Two children, so a reset that removed just one of them would fail.
    holder.addSubview(std::make_shared<pf::ui::View>());
    holder.addSubview(std::make_shared<pf::ui::View>());
    holder.reset();
    EXPECT_TRUE(holder.subviews().empty());
}

TEST_F(WindSettingsScreenTest, Gallery) {
    ASSERT_TRUE(world_.import(berlinFeed(), berlin_));
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    struct Shot {
        const char* name;
        bool on;
        long long mode;
        bool help;
    };
    // Covers the first-start look under its cover, the look switched on with the tall preview,
    // mode 2 with the lower one, and the help variant with its header.
    for (const Shot& shot : {Shot{"wind-settings-off", false, 0, false}, Shot{"wind-settings-on", true, 0, false},
                             Shot{"wind-settings-gusts", true, 2, false}, Shot{"wind-settings-help", true, 0, true}}) {
        SCOPED_TRACE(shot.name);
        close();
        // Defaults outlive a loop pass, so both settings are written for each shot; "off" removes
        // the key to match a first start.
        if (shot.on) defaults().setObject(pf::Value(std::string(app::keys::kThemeWind)), app::keys::kLastTheme);
        else defaults().removeObjectForKey(app::keys::kLastTheme);
        defaults().setInteger(shot.mode, app::keys::kColorbarMode);
        auto screen = shot.help ? WindThemeSettingsTableViewController::fromNib() : fromTree();
        ASSERT_TRUE(screen);
        if (shot.help) {
            screen->setShowHeader(true);
            screen->setTitle("Wind Theme");
        }
        const pf::Error error = gallery.write(std::make_shared<pf::ui::NavigationController>(screen), shot.name,
                                              pf::ui::testing::Gallery::Device::Phone);
        EXPECT_FALSE(error) << error.description();
    }
}
