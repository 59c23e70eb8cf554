/*
 * Drives the warnings list made from its storyboard and checks its rows, colours, size, weekday
 * headings and the ways into and out of it. The fixture's list() gives a new screen its place and
 * then the warnings; the screen keeps those of today and the next two days and combines them by
 * type. Other tests go on from there to the detail of a row, to a link into another app, and to
 * the list as the observation screen presents it, on phone and tablet.
 */
#include <gtest/gtest.h>

#include "PageWorld.h"
#include "Veltrano/forecast/warnings/AlertDetailViewController.h"
#include "Veltrano/forecast/obs/ObsViewController.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "Veltrano/forecast/page/AlertListTableController.h"
#include "Veltrano/forecast/warnings/AlertOverviewCellView.h"
#include "Veltrano/forecast/page/PageImages.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "VeltranoBaseFramework/data/extensions/Base64.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/URL.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/controller/TraitCollection.h"

using app::AlertListTableController;
using pagetest::kDay;
using pagetest::kHour;
using pagetest::PageWorld;
using pagetest::Phone;

namespace {

// Severity comes before type, and both are plain integers, so a swapped pair would still compile.
pf::Value warning(double start, double end, int severity, int type) {
    auto alert = std::make_shared<vbase::OVAlertDescriptor>();
    alert->setStartDTG(pf::Date(start));
    alert->setEndDTG(pf::Date(end));
    alert->setSeverity(severity);
    alert->setType(type);
    return pf::Value(std::static_pointer_cast<pf::Object>(alert));
}

class AlertListTest : public ::testing::Test {
protected:
    // The cast gives null when the storyboard's first controller is of another class, and that
    // null is passed on to the caller.
    std::shared_ptr<AlertListTableController> list(const pf::Array& alerts,
                                                    std::shared_ptr<vbase::LocationResult> location = PageWorld::berlin()) {
        auto made = pf::ui::Storyboard::named(app::ForecastStoryboard::kAlerts)->instantiateInitialViewController();
        auto screen = std::dynamic_pointer_cast<AlertListTableController>(made);
        if (!screen) return nullptr;
        screen->setLocation(std::move(location));
        screen->setAlerts(alerts);
        return screen;
    }
    // Reads the types in the order the screen holds them, so a comparison checks the order of the
    // rows as well.
    static std::vector<std::int64_t> types(const AlertListTableController& screen) {
        std::vector<std::int64_t> keys;
        for (const auto& [type, warnings] : screen.combinedAlerts()) keys.push_back(type);
        return keys;
    }

    PageWorld world_;
    // Members are built in the order of their declaration, so the world with its clock exists
    // before berlinDay() is called.
    const double today_ = PageWorld::berlinDay(0);
};

TEST_F(AlertListTest, OneRowPerTypeInTheOrderTheTypesFirstAppear) {
    auto screen = list({warning(today_ + 14 * kHour, today_ + 18 * kHour, 1, 5), warning(today_ + 20 * kHour, today_ + 23 * kHour, 2, 2),
                        warning(today_ + kDay + 2 * kHour, today_ + kDay + 6 * kHour, 1, 5),
                        // The third day after today is not listed.
                        warning(today_ + 3 * kDay + 12 * kHour, today_ + 3 * kDay + 18 * kHour, 3, 7)});
    ASSERT_TRUE(screen);
    // The types come in as 5, 2, 5 and 7. Tomorrow's 5 joins the first entry instead of making a
    // row of its own, and sorting by number would have put 2 in front.
    EXPECT_EQ(types(*screen), (std::vector<std::int64_t>{5, 2}));
    EXPECT_EQ(screen->combinedAlerts().front().second.size(), 2u);
    EXPECT_EQ(screen->alerts().size(), 3u);
    EXPECT_EQ(screen->title(), "Berlin");
    EXPECT_EQ(screen->headerTitleLabel().text(), "Warnings");
    EXPECT_EQ(screen->tableView().numberOfRowsInSection(0), 2);
}

TEST_F(AlertListTest, TheHeaderTakesTheColourOfTheHighestLevel) {
    struct Case {
        int level;
        const pf::Color& colour;
        int images;
    };
    // Level 4 has no look of its own and takes the colour and pictures of level 3, hence the
    // separate column for the picture number.
    const Case cases[] = {{1, app::Colors::alertLevel1(), 1}, {2, app::Colors::alertLevel2(), 2},
                          {3, app::Colors::alertLevel3(), 3}, {4, app::Colors::alertLevel3(), 3}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.level);
        auto screen = list({warning(today_ + 14 * kHour, today_ + 18 * kHour, test.level, 1)});
        EXPECT_EQ(screen->headerView().backgroundColor(), test.colour);
        const std::string level = std::to_string(test.images);
        EXPECT_EQ(screen->closeButton().imageForState(pf::ui::Control::Normal), app::PageImages::named("warn-close-lev" + level));
        EXPECT_EQ(screen->closeButton().backgroundImageForState(pf::ui::Control::Normal),
                  app::PageImages::named("warn-close-lev" + level + "-background"));
    }
    // No warnings at all: the level-3 look.
    EXPECT_EQ(list({})->headerView().backgroundColor(), app::Colors::alertLevel3());
}

TEST_F(AlertListTest, ThePhoneOverlayAsksForTheRowsAndTheFooter) {
    auto screen = list({warning(today_ + 14 * kHour, today_ + 15 * kHour, 1, 1), warning(today_ + 14 * kHour, today_ + 15 * kHour, 1, 2),
                        warning(today_ + 14 * kHour, today_ + 15 * kHour, 1, 3)});
    ASSERT_TRUE(screen->footerView());
    // The height is 44 plus 100 for each row: three rows give 344, and the single row of the
    // tablet test gives 144. The footer's height is added only where there is a footer.
    EXPECT_EQ(screen->preferredContentSize(), (pf::Size{320, 344 + AlertListTableController::kFooterHeight}));
    EXPECT_EQ(screen->stormbellButton()->titleForState(pf::ui::Control::Normal), "Check out Stormbell for severe weather warnings!");
}

TEST_F(AlertListTest, ATabletListHasNoFooter) {
    // The idiom belongs to the shared device, so it is put back as soon as the list is built. The
    // footer is decided while the list is made, and the switch back must not bring it in.
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Pad);
    auto screen = list({warning(today_ + 14 * kHour, today_ + 15 * kHour, 1, 1)});
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
    EXPECT_FALSE(screen->footerView());
    EXPECT_EQ(screen->preferredContentSize(), (pf::Size{320, 144}));
}

TEST_F(AlertListTest, WeekdaysAreTodayAndTheNextTwoCalendarDaysAcrossAClockChange) {
    // Saturday 28 March 2026, 23:30 in Berlin; the clocks go forward that night.
    world_.env.clock().set(pf::Date(1774737000));
    // Days have to be counted in the calendar and not in steps of 86400 seconds: this night is an
    // hour short, so 24 hours after Saturday 23:30 is Monday 00:30, and Sunday would be skipped.
    auto screen = list({});
    EXPECT_EQ(screen->headerLabel(0).text(), "Saturday");
    EXPECT_EQ(screen->headerLabel(1).text(), "Sunday");
    EXPECT_EQ(screen->headerLabel(2).text(), "Monday");
    // In Tokyo it is already Sunday morning.
    auto tokyo = PageWorld::placeAt(1850147, "Tokyo", 35.68, 139.69, "Asia/Tokyo");
    auto there = list({}, tokyo);
    // The same instant, 22:30 UTC, is 07:30 on Sunday there, so the headings follow the clock of
    // the list's place.
    EXPECT_EQ(there->headerLabel(0).text(), "Sunday");
}

TEST_F(AlertListTest, ARowOpensTheDetailOfItsTypeOnly) {
    auto screen = list({warning(today_ + 14 * kHour, today_ + 18 * kHour, 1, 5), warning(today_ + 20 * kHour, today_ + 23 * kHour, 2, 2),
                        warning(today_ + kDay + 2 * kHour, today_ + kDay + 6 * kHour, 1, 5)});
    Phone phone(screen);
    auto row = screen->tableView().cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(row);
    phone.driver().tap(*row);
    phone.settle();
    auto* detail = dynamic_cast<app::AlertDetailViewController*>(phone.navigation().topViewController());
    ASSERT_TRUE(detail);
    ASSERT_EQ(detail->alerts().size(), 1u);
    // The detail gets its warnings by type, and under each type as rows of warnings. Type 2 is
    // left out because the tapped row stands for type 5, whose two warnings, today's and
    // tomorrow's, share level 1.
    EXPECT_EQ(detail->alerts().begin()->first, 5);
    // Both of level 1: one row.
    ASSERT_EQ(detail->alerts().begin()->second.size(), 1u);
    EXPECT_EQ(detail->alerts().begin()->second.front().size(), 2u);
    EXPECT_EQ(detail->title(), "Berlin");
    for (const auto& alert : detail->alerts().begin()->second.front()) EXPECT_TRUE(alert->delegate());
}

TEST_F(AlertListTest, TheSisterLinkCarriesTheListsLocation) {
    auto hamburg = PageWorld::placeAt(2911298, "Hamburg", 53.55, 9.99, "Europe/Berlin");
    auto screen = list({warning(today_ + 14 * kHour, today_ + 15 * kHour, 1, 1)}, hamburg);
    auto& application = pf::ui::Application::shared();
    application.allowOpeningScheme("stormbell");
    Phone phone(screen);
    // The application object is shared, so links opened earlier may still be listed; only the
    // growth of the list counts.
    const std::size_t before = application.urlsOpenedOutside().size();
    screen->stormbellButton()->sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
    ASSERT_EQ(application.urlsOpenedOutside().size(), before + 1);
    const std::string link = application.urlsOpenedOutside().back().absoluteString();
    const std::string prefix = "stormbell://?location=";
    ASSERT_EQ(link.rfind(prefix, 0), 0u) << link;
    // The link is unpacked from the outside in: percent-encoding first, since Base64 uses
    // characters such as + and / that a link has to escape, then Base64, then JSON. The outcome
    // must equal the place's own dictionary.
    const std::string encoded = pf::URL::percentDecode(link.substr(prefix.size()));
    const pf::Data json = vbase::NewBase64Decode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size()));
    const auto decoded = pf::JSON::parse(std::span<const std::uint8_t>(json.data(), json.size()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, pf::Value(hamburg->asDict()));
}

TEST_F(AlertListTest, APopoverHasNoStopButtonAndAFullScreenOneHas) {
    auto screen = list({warning(today_ + 14 * kHour, today_ + 15 * kHour, 1, 1)});
    auto navigation = std::make_shared<pf::ui::NavigationController>(screen);
    // This button is there so that its removal shows: preparing a popover empties the left side of
    // the bar.
    screen->navigationItem().setLeftBarButtonItem(pf::ui::BarButtonItem::withTitle("x"));
    navigation->setModalPresentationStyle(pf::ui::ViewController::ModalPresentationStyle::Popover);
    auto host = std::make_shared<pf::ui::ViewController>();
    Phone phone(host);
    if (auto* popover = navigation->popoverPresentationController()) {
        popover->setSourceView(host->viewPtr());
        popover->setSourceRect({10, 10, 10, 10});
    }
    screen->loadViewIfNeeded();
    ASSERT_TRUE(navigation->popoverPresentationController());
    screen->prepareForPopoverPresentation(*navigation->popoverPresentationController());
    EXPECT_TRUE(screen->navigationItem().leftBarButtonItems().empty());
    // The question about the style has a side effect: besides answering full screen it puts in the
    // stop button, because a full screen leaves no outside to tap.
    const auto style = screen->adaptivePresentationStyle(*navigation->popoverPresentationController(), {});
    EXPECT_EQ(style, pf::ui::ViewController::ModalPresentationStyle::FullScreen);
    ASSERT_EQ(screen->navigationItem().leftBarButtonItems().size(), 1u);
    EXPECT_EQ(screen->navigationItem().leftBarButtonItems().front()->systemItem(), pf::ui::BarButtonItem::SystemItem::Stop);
}

}  // namespace

namespace {

TEST_F(AlertListTest, TheObservationScreensWarningButtonOpensTheList) {
    auto berlin = PageWorld::berlin();
    // The button sits on a screen that shows a stored observation, so the place's weather has to
    // be loaded before the last one can be looked up.
    ASSERT_TRUE(world_.download(berlin));
    const auto observations = vbase::WeatherService::sharedManager().weatherLastObsForLocation(berlin, true, false);
    ASSERT_FALSE(observations.empty());
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        auto screen = pf::ui::Storyboard::named(app::ForecastStoryboard::kName)
                          ->instantiate<app::ObsViewController>(app::ObsViewController::kStoryboardIdentifier);
        ASSERT_TRUE(screen);
        screen->setObsData(observations.front(), berlin);
        screen->setAlerts({warning(today_ + 14 * kHour, today_ + 18 * kHour, 2, 3)});
        Phone phone(screen, tablet);
        ASSERT_TRUE(screen->outlets().alertButton);
        screen->outlets().alertButton->sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
        phone.settle();
        auto* navigation = dynamic_cast<pf::ui::NavigationController*>(screen->presentedViewController());
        ASSERT_TRUE(navigation);
        // What is presented is a navigation controller wrapped round the list, so the list is its
        // first child.
        auto* shown = dynamic_cast<AlertListTableController*>(navigation->viewControllers().front().get());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title(), "Berlin");
        EXPECT_EQ(shown->combinedAlerts().size(), 1u);
        // Adapted to the phone's full screen it gets a stop button; a popover closes by a tap outside.
        EXPECT_EQ(shown->navigationItem().leftBarButtonItems().empty(), tablet);
        // The header's close button closes a list presented on its own.
        shown->closeButton().sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
        phone.driver().advance(1);
        phone.settle();
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        // The expectation above does not end the test, so a list that stayed open is taken down by
        // hand before this round's screen and window go away.
        if (screen->presentedViewController()) screen->dismissViewController(false);
        phone.settle();
    }
}

}  // namespace
