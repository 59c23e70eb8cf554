/*
 * Exercises storyboards from registration to screens on display: scenes and segues are registered
 * under a storyboard name, controllers are instantiated by identifier, and a scene's view is built
 * when it is loaded. The day screens append to a journal as they wake, load and prepare for
 * segues, and the tests compare those journals to pin the order of the steps. Later suites turn to
 * a controller whose view comes from a nib and to table rows made from cell prototypes, including
 * rows that perform a segue when the user selects them.
 */
#include "platform/ui/storyboard/Storyboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TableViewController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/storyboard/NibController.h"
#include "platform/ui/storyboard/StoryboardSegue.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Rect;
using pf::RunLoop;
using pf::ui::Label;
using pf::ui::NavigationController;
using pf::ui::NibBuilder;
using pf::ui::SegueKind;
using pf::ui::Storyboard;
using pf::ui::StoryboardScene;
using pf::ui::StoryboardSegue;
using pf::ui::View;
using pf::ui::ViewController;
using pf::ui::Window;

using Journal = std::vector<std::string>;

// A label that notes when it is awoken.
class CaptionLabel : public Label {
public:
    // The journal must be set before the label wakes. That holds because the scene's view function
    // sets it and awakening follows that function. The pointer leads into the screen, so the
    // screen has to be alive when this runs.
    void awakeFromNib() override { journal->push_back("label awake"); }
    Journal* journal = nullptr;
};

// A day screen: an outlet, and a value its opener hands over.
class DayScreen : public ViewController {
public:
    void awakeFromNib() override { journal.push_back("screen awake"); }
    void viewDidLoad() override {
        // Writes down the outlet and the day as they stand at load time, so a day handed over
        // later would not show in the entry.
        journal.push_back(std::string("viewDidLoad ") + (caption ? "with caption" : "without caption") + " day " +
                          std::to_string(day));
    }
    void prepareForSegue(StoryboardSegue& segue, const void* sender) override {
        journal.push_back("prepare " + segue.identifier() + (sender == this ? " from self" : ""));
        // The cast gives null for the "strip" scene, which is a plain ViewController, so just the
        // segues between day screens pass a value on: from day 1 the next screen gets day 2.
        if (auto* next = dynamic_cast<DayScreen*>(segue.destinationViewController().get())) next->day = day + 1;
        // Holds the latest destination only. The embed segue fills it while the view loads, and a
        // later segue replaces it, so tests must read it right after the segue they mean.
        prepared = segue.destinationViewController();
    }
    // Refuses a single identifier, which lets a test tell the path that asks this question from
    // the one that performs a segue outright.
    bool shouldPerformSegue(const std::string& identifier, const void*) override { return identifier != "blocked"; }

    std::shared_ptr<CaptionLabel> caption;
    std::shared_ptr<ViewController> prepared;
    int day = 0;
    Journal journal;
};

const char* kStoryboard = "test-weather";

void registerWeatherStoryboard() {
    Storyboard::registerScene<DayScreen>(
        kStoryboard, "dayViewController",
        StoryboardScene<DayScreen>{
            .setUp = [](DayScreen& screen, NibBuilder&) { screen.setTitle("Day"); },
            .view =
                [](DayScreen& screen, View& view, NibBuilder& b) {
                    auto caption = b.make<CaptionLabel>();
                    // Has to happen inside this function, because the label writes to the journal
                    // as soon as it is awoken.
                    caption->journal = &screen.journal;
                    caption->setText("Monday");
                    view.addSubview(caption);
                    screen.caption = caption;
                    auto container = b.make<View>(Rect{0, 100, 200, 100});
                    // The tag ties this view to the "help" and "embedStrip" segues registered
                    // below with the same 7: one uses it as popover source, the other as
                    // container.
                    container->setTag(7);
                    view.addSubview(container);
                },
        });
    Storyboard::registerScene<NavigationController>(
        kStoryboard, "navigation",
        {.setUp = [](NavigationController& navigation, NibBuilder& b) {
            // The root screen is made through the builder's own storyboard, so instantiating
            // "navigation" also instantiates "dayViewController".
            navigation.setViewControllers({b.storyboard()->instantiateViewControllerWithIdentifier("dayViewController")});
        }});
    // Registered without setUp or view functions, so this scene relies on the defaults for both.
    Storyboard::registerScene<ViewController>(kStoryboard, "strip");
    Storyboard::setInitialScene(kStoryboard, "navigation");
    Storyboard::registerSegue(kStoryboard, {"showNextDay", "dayViewController", "dayViewController", SegueKind::Show});
    Storyboard::registerSegue(kStoryboard, {"blocked", "dayViewController", "dayViewController", SegueKind::Show});
    Storyboard::registerSegue(kStoryboard, {"presentDay", "dayViewController", "dayViewController", SegueKind::Modal});
    Storyboard::registerSegue(kStoryboard, {"help", "dayViewController", "strip", SegueKind::Popover, 7});
    Storyboard::registerSegue(kStoryboard, {"embedStrip", "dayViewController", "strip", SegueKind::Embed, 7});
}

class StoryboardTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the test environment already exists when
    // the scenes are registered.
    StoryboardTest() { registerWeatherStoryboard(); }

    // The initial navigation controller in a key window, laid out.
    std::shared_ptr<NavigationController> showInitial() {
        auto navigation = std::dynamic_pointer_cast<NavigationController>(Storyboard::named(kStoryboard)->instantiateInitialViewController());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // Forces the layout now, so that tests start with the first screen's view loaded and its
        // embed segue already done.
        window->layoutIfNeeded();
        return navigation;
    }

    testsupport::TestEnvironment env;
    // Declared after env and therefore destroyed before it, so the window and its controllers go
    // while the environment still stands.
    std::shared_ptr<Window> window = std::make_shared<Window>();
};

TEST_F(StoryboardTest, UnknownNamesAndIdentifiersAreNothing) {
    EXPECT_EQ(Storyboard::named("no-such-storyboard"), nullptr);
    const auto storyboard = Storyboard::named(kStoryboard);
    ASSERT_NE(storyboard, nullptr);
    EXPECT_EQ(storyboard->instantiateViewControllerWithIdentifier("noSuchScreen"), nullptr);
    // This storyboard has a scene but no initial one, which must give null even though a lone
    // candidate exists.
    Storyboard::registerScene<ViewController>("test-no-initial", "only");
    EXPECT_EQ(Storyboard::named("test-no-initial")->instantiateInitialViewController(), nullptr);
    EXPECT_EQ(storyboard->instantiate<NavigationController>("dayViewController"), nullptr) << "another class";
}

TEST_F(StoryboardTest, AScenesViewIsBuiltWhenItLoadsWithItsOutletsConnectedBeforeViewDidLoad) {
    const auto storyboard = Storyboard::named(kStoryboard);
    const auto screen = storyboard->instantiate<DayScreen>("dayViewController");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), "Day");
    EXPECT_EQ(screen->storyboard(), storyboard);
    EXPECT_EQ(storyboard->sceneIdentifierOf(*screen), "dayViewController");
    EXPECT_FALSE(screen->isViewLoaded());
    // At this point the controller has been awoken, but its view function has not run, hence no
    // entry from the label.
    EXPECT_EQ(screen->journal, Journal{"screen awake"});

    screen->day = 4;  // handed over by an opener before the screen shows
    screen->loadViewIfNeeded();
    // The order matters: the label wakes after the outlets are set, the embedded child is prepared
    // next, and viewDidLoad comes last, so it can use the caption, the child and the day set
    // above.
    EXPECT_EQ(screen->journal, (Journal{"screen awake", "label awake", "prepare embedStrip",
                                        "viewDidLoad with caption day 4"}));
    EXPECT_EQ(screen->caption->superview(), &screen->view());
    // The embedded screen fills its container.
    ASSERT_EQ(screen->childViewControllers().size(), 1u);
    const auto& strip = screen->childViewControllers().front();
    EXPECT_EQ(strip, screen->prepared);
    EXPECT_EQ(strip->view().superview(), screen->view().viewWithTag(7));
    // The container sits at 0, 100 with size 200 × 100. The child's frame is in the container's
    // coordinates, so it keeps the size but starts at 0, 0.
    EXPECT_EQ(strip->view().frame(), (Rect{0, 0, 200, 100}));

    // Every instantiation makes new objects.
    EXPECT_NE(storyboard->instantiate<DayScreen>("dayViewController"), screen);
}

TEST_F(StoryboardTest, ASegueHandsItsNewDestinationToPrepareForSegueThenShowsIt) {
    const auto navigation = showInitial();
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    auto* first = dynamic_cast<DayScreen*>(navigation->topViewController());
    ASSERT_NE(first, nullptr);
    // The first screen's view is already loaded, so this value matters just for the segue, which
    // must hand over 1 + 1 = 2.
    first->day = 1;

    Storyboard::performSegueWithIdentifier(*first, "showNextDay", first);
    // Checked before the run loop advances: preparation happens within the call, while the push is
    // given time to finish below.
    EXPECT_EQ(first->journal.back(), "prepare showNextDay from self");
    RunLoop::main().advance(1);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->topViewController(), first->prepared.get());
    EXPECT_EQ(dynamic_cast<DayScreen*>(navigation->topViewController())->day, 2);

    // The storyboard's own triggers ask first.
    Storyboard::triggerSegueWithIdentifier(*first, "blocked");
    // The last entry is unchanged, which shows that a refused segue never reaches prepareForSegue.
    EXPECT_EQ(first->journal.back(), "prepare showNextDay from self");

    auto* second = dynamic_cast<DayScreen*>(navigation->topViewController());
    Storyboard::performSegueWithIdentifier(*second, "presentDay");
    RunLoop::main().advance(1);
    // Loading this screen stored its embedded strip in prepared; presenting has replaced that with
    // the presented day screen.
    EXPECT_EQ(second->presentedViewController(), second->prepared.get());
    // The modal screen has to be gone before the popover is presented from the same controller, so
    // the run loop gets time to finish here too.
    second->dismissViewController(false);
    RunLoop::main().advance(1);

    Storyboard::performSegueWithIdentifier(*second, "help");
    RunLoop::main().advance(1);
    ASSERT_NE(second->presentedViewController(), nullptr);
    EXPECT_EQ(second->prepared->modalPresentationStyle(), ViewController::ModalPresentationStyle::Popover);
    // The source view is the container found by tag 7, which is how the last value of the "help"
    // registration reaches the popover.
    EXPECT_EQ(second->prepared->popoverPresentationController()->sourceView().get(), second->view().viewWithTag(7));
}

TEST_F(StoryboardTest, AnUnknownSegueRaisesNamingIt) {
    const auto screen = Storyboard::named(kStoryboard)->instantiate<DayScreen>("dayViewController");
    try {
        Storyboard::performSegueWithIdentifier(*screen, "showMap");
        FAIL() << "no exception";
    } catch (const pf::Exception& e) {
        EXPECT_EQ(e.name(), Storyboard::kInvalidArgumentException);
        // The quotes are part of the search, so the reason must name the identifier as given and
        // not just contain the word.
        EXPECT_NE(e.reason().find("'showMap'"), std::string::npos) << e.reason();
    }
    // A screen from no storyboard has no segues either.
    auto loose = std::make_shared<ViewController>();
    EXPECT_THROW(Storyboard::performSegueWithIdentifier(*loose, "showNextDay"), pf::Exception);
}

}  // namespace

namespace {

// A page screen whose layout comes from a nib.
class PageScreen : public pf::ui::ViewController {
public:
    explicit PageScreen(std::string title) { setTitle(std::move(title)); }
    // Notes whether the nib had already connected the footer when the view reported itself loaded.
    void viewDidLoad() override { loadedWithFooter = footer != nullptr; }
    std::shared_ptr<View> footer;
    bool loadedWithFooter = false;
};

TEST(NibControllerTest, AControllersViewLoadsFromItsNibWithTheControllerAsOwner) {
    testsupport::TestEnvironment env;
    pf::ui::Nib::registerNib("TestInfoView", [](NibBuilder& b) {
        auto footer = b.make<View>(Rect{0, 600, 375, 67});
        b.ownerView()->addSubview(footer);
        // The owner is used without a test, so this recipe suits only a PageScreen as owner,
        // unlike a nib meant to be instantiated on its own.
        b.owner<PageScreen>()->footer = footer;
    });
    // Arguments after the nib name go to the controller's constructor, here its title. Nothing
    // from the nib is built until the view loads.
    const auto page = pf::ui::controllerWithNibName<PageScreen>("TestInfoView", "Imprint");
    EXPECT_EQ(page->title(), "Imprint");
    EXPECT_FALSE(page->isViewLoaded());
    page->loadViewIfNeeded();
    EXPECT_TRUE(page->loadedWithFooter);
    EXPECT_EQ(page->footer->superview(), &page->view());

    const auto missing = pf::ui::controllerWithNibName<PageScreen>("TestNoSuchNib", "Help");
    // A name that was never registered is no error: the controller still gets a view, merely
    // without the footer.
    missing->loadViewIfNeeded();
    EXPECT_FALSE(missing->loadedWithFooter);
    EXPECT_TRUE(missing->isViewLoaded());
}

}  // namespace

namespace {

// A row from a storyboard prototype: an outlet to its label, filled when it wakes.
class DayCell : public pf::ui::TableViewCell {
public:
    using TableViewCell::TableViewCell;
    // True only if the label was connected before waking, so it checks the order as well as the
    // call.
    void awakeFromNib() override { awoken = label != nullptr; }
    std::shared_ptr<Label> label;
    bool awoken = false;
};

// A list of days with prototype rows "dayCell" and a static header row "summaryCell" built in
// the scene.
class DaysScreen : public pf::ui::TableViewController {
public:
    int numberOfRowsInSection(pf::ui::TableView&, int) override { return 4; }
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& path) override {
        // The summary row is one lasting cell that the scene's view function made. That function
        // must have run before the table asks for rows, or this would return null.
        if (path.row == 0) return summary;
        // The cast succeeds because the scene registers a DayCell prototype under "dayCell". The
        // result is used at once, so another cell type under that identifier would break the next
        // line.
        auto cell = std::dynamic_pointer_cast<DayCell>(table.dequeueReusableCellWithIdentifier("dayCell"));
        cell->label->setText("Day " + std::to_string(path.row));
        return cell;
    }
    std::shared_ptr<pf::ui::TableViewCell> summary;
};

TEST(StoryboardCellsTest, PrototypeRowsComeFromTheSceneAwokenAndStaticRowsAreItsOutlets) {
    testsupport::TestEnvironment env;
    Storyboard::registerScene<DaysScreen>(
        "test-days", "days",
        {.view = [](DaysScreen& screen, View&, NibBuilder& b) {
            screen.summary = b.make<pf::ui::TableViewCell>(pf::ui::TableViewCell::Style::Default, "summaryCell");
            // Registered while the scene's view is built, ahead of the first layout, so the
            // factory is in place when rows 1 to 3 dequeue their cells.
            screen.tableView().registerCell("dayCell", pf::ui::Nib::prototype<DayCell>([](NibBuilder& cell) {
                auto made = cell.make<DayCell>(pf::ui::TableViewCell::Style::Default, "dayCell");
                made->label = cell.make<Label>(Rect{16, 0, 200, 44});
                made->addSubview(made->label);
                return made;
            }));
        }});
    Storyboard::setInitialScene("test-days", "days");
    auto screen = std::dynamic_pointer_cast<DaysScreen>(Storyboard::named("test-days")->instantiateInitialViewController());
    ASSERT_NE(screen, nullptr);
    auto window = std::make_shared<Window>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();

    EXPECT_EQ(screen->tableView().cellForRowAtIndexPath(pf::ui::IndexPath::forRow(0, 0)), screen->summary);
    // Starts at 1 because row 0 is the static summary cell, which is no DayCell and would fail the
    // cast.
    for (int row = 1; row < 4; ++row) {
        auto cell = std::dynamic_pointer_cast<DayCell>(screen->tableView().cellForRowAtIndexPath(pf::ui::IndexPath::forRow(row, 0)));
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_TRUE(cell->awoken);
        EXPECT_EQ(cell->label->text(), "Day " + std::to_string(row));
    }
}

// A list whose rows open their day by the prototype's segue, never by its own selection code.
class SegueDaysScreen : public pf::ui::TableViewController {
public:
    int numberOfRowsInSection(pf::ui::TableView&, int) override { return 3; }
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& path) override {
        // Rows 0 and 1 come from the prototype and carry its segue. Row 2 is a bare cell made
        // here, which gives the test a row without one.
        return path.row == 2 ? std::make_shared<pf::ui::TableViewCell>() : table.dequeueReusableCellWithIdentifier("dayCell");
    }
    void didSelectRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath&) override { order.push_back("select"); }
    void prepareForSegue(pf::ui::StoryboardSegue& segue, const void* sender) override {
        order.push_back(segue.identifier());
        // A void pointer carries no type, so the cast holds only while each non-null sender is a
        // table cell, as it is for segues performed by a row. The path is looked up now, while the
        // cell is still in the table.
        if (sender) senderRow = tableView().indexPathForCell(*static_cast<const pf::ui::TableViewCell*>(sender));
    }
    std::vector<std::string> order;
    std::optional<pf::ui::IndexPath> senderRow;
};

TEST(StoryboardCellsTest, SelectingAPrototypeRowPerformsItsSegueAfterTheDelegateWithTheCellAsSender) {
    testsupport::TestEnvironment env;
    Storyboard::registerScene<SegueDaysScreen>("test-segue-days", "days", {.view = [](SegueDaysScreen& screen, View&, NibBuilder&) {
        screen.tableView().registerCell("dayCell", pf::ui::Nib::prototype<pf::ui::TableViewCell>([](NibBuilder& cell) {
            auto made = cell.make<pf::ui::TableViewCell>(pf::ui::TableViewCell::Style::Default, "dayCell");
            // The prototype stores the identifier alone; the segue itself is registered for the
            // scene further down.
            made->setSelectionSegue("showDay");
            return made;
        }));
    }});
    Storyboard::registerScene<ViewController>("test-segue-days", "day");
    // No kind is given, so the default applies; the test expects it to push "day" onto the
    // navigation stack.
    Storyboard::registerSegue("test-segue-days", {.identifier = "showDay", .source = "days", .destination = "day"});
    auto screen = Storyboard::named("test-segue-days")->instantiate<SegueDaysScreen>("days");
    ASSERT_NE(screen, nullptr);
    auto navigation = std::make_shared<NavigationController>(screen);
    auto window = std::make_shared<Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();

    screen->tableView().selectRowFromUser(pf::ui::IndexPath::forRow(1, 0));
    pf::RunLoop::main().runUntilIdle();
    // The delegate hears of the selection first, so its own handling is done before the segue
    // prepares the next screen.
    EXPECT_EQ(screen->order, (std::vector<std::string>{"select", "showDay"}));
    EXPECT_EQ(screen->senderRow, pf::ui::IndexPath::forRow(1, 0));
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    // A row made in code has no segue; selecting it only tells the delegate.
    screen->tableView().selectRowFromUser(pf::ui::IndexPath::forRow(2, 0));
    EXPECT_EQ(screen->order.back(), "select");
    // A program's selection performs nothing.
    screen->tableView().selectRowAtIndexPath(pf::ui::IndexPath::forRow(0, 0), false, pf::ui::TableView::ScrollPosition::None);
    // Two entries from row 1 and one from row 2 make three; selecting row 0 from code must add
    // neither a "select" nor a segue.
    EXPECT_EQ(screen->order.size(), 3u);
}

}  // namespace
