/*
 * Drives the city search screen from typed text to result rows, alerts, stored favourites and the
 * detail screen. The fixture presents the screen in a navigation controller over a root screen.
 * Tests move two things forward separately: the phone driver's clock for the typing pause and
 * animations, and world.runUntil for answers coming from the test server. Answers are prepared
 * under the exact query string before the search is made, and world.searches() keeps the queries
 * in order, so a test can check both what was asked and what the table shows.
 */
#include "Veltrano/favourites/search/AddCityViewController.h"

#include <gtest/gtest.h>

#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"
#include "Veltrano/favourites/search/SearchResultsCell.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/search/GeoServiceKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/sharing/ActivityType.h"
#include "platform/ui/sharing/ActivityViewController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/favourites/FavouritesScreensWorld.h"

namespace {

using app::AddCityViewController;
using favtest::Listed;
using favtest::nameQuery;
using favtest::searchAnswer;
using pf::ui::IndexPath;

// Two cities here and one sight below give each section its own row count, which lets a test tell
// from the counts alone which answer is on show.
const std::vector<Listed> kBerlins = {{2950159, "Berlin", "Berlin", 52.52, 13.405}, {2950160, "Berlingen", "", 47.6, 9.0}};
const std::vector<Listed> kSights = {{9001, "Brandenburg Gate", "Berlin", 52.516, 13.377}};

class AddCityTest : public ::testing::Test {
protected:
    // The user defaults are shared by the whole process, so the keys written by the command test
    // are removed after each test. A deviceToken left behind would break the case that expects
    // "nil".
    void TearDown() override {
        for (const char* key : {"beta", "hideLegacyMaps", "deviceToken"})
            pf::UserDefaults::standardUserDefaults().removeObjectForKey(key);
    }
    // The search as the favourites screen shows it: in a navigation controller presented over
    // the phone's screen.
    AddCityViewController& open(std::optional<pf::Location> fix = std::nullopt,
                                pf::ui::TableView::Style style = pf::ui::TableView::Style::Plain) {
        std::shared_ptr<AddCityViewController> screen;
        // The plain style goes through the storyboard like the real screen, while another style
        // has to be passed to the constructor.
        if (style == pf::ui::TableView::Style::Plain) {
            screen = pf::ui::Storyboard::named("favorites")
                         ->instantiate<AddCityViewController>("addCityViewController");
        } else {
            screen = std::make_shared<AddCityViewController>(style);
        }
        // Set before the screen is presented, because the location picks the mode: without one the
        // screen has a search bar and waits for text, with one it has no bar and asks around that
        // position at once.
        screen->setCurrentLocation(fix);
        // The local pointer ends with this call, so the returned reference relies on the
        // navigation controller to keep the screen alive. Opening again replaces this member, so a
        // reference from an earlier open should not be used after that.
        navigation = std::make_shared<pf::ui::NavigationController>(screen);
        root->presentViewController(navigation, false);
        phone.settle();
        return *screen;
    }
    // Inserts the text as one edit and runs the work that is already due without moving the clock.
    // A delayed search therefore stays pending until the test advances the time itself.
    void type(AddCityViewController& screen, const std::string& text) {
        pf::ui::TextField& field = screen.searchBar()->searchField();
        if (!field.isEditing()) field.becomeFirstResponder();
        field.insertText(text);
        phone.driver().runUntilIdle();
    }
    // Deletes one character at a time, so the screen sees each shorter text on the way to the
    // empty one, as with a held backspace key.
    void erase(AddCityViewController& screen) {
        pf::ui::TextField& field = screen.searchBar()->searchField();
        if (!field.isEditing()) field.becomeFirstResponder();
        while (!field.text().empty()) field.deleteBackward();
    }
    // A line break inserted on its own acts as the search button. Inside a longer insert it is
    // plain text, as the "Ber\n " case shows.
    void tapSearch(AddCityViewController& screen) { type(screen, "\n"); }
    // Takes the network indicator going dark as the end of a request. With no request running this
    // is true at once, so call it only after a search has started.
    bool answered() {
        return world.runUntil([] { return !pf::ui::Application::shared().isNetworkActivityIndicatorVisible(); });
    }
    static int rows(AddCityViewController& screen, int section) {
        return screen.tableView().numberOfRowsInSection(section);
    }
    // Finds the label by its tag; null means the table does not hold it at the moment.
    static pf::ui::View* notFound(AddCityViewController& screen) {
        return screen.tableView().viewWithTag(AddCityViewController::kNotFoundLabelTag);
    }
    // Null when nothing is presented and also when something other than an alert is, so the share
    // sheet does not count as an alert.
    pf::ui::AlertController* alert() const {
        return dynamic_cast<pf::ui::AlertController*>(navigation->presentedViewController());
    }
    std::vector<pf::AnalyticsEvent> events() const { return pf::AnalyticsSink::shared().events(); }

    // The order of these members matters: phone is built from root, so root must come first. They
    // are destroyed in reverse, so the navigation controller is released first and the world
    // outlives the phone and the screens.
    favtest::ScreensWorld world;
    std::shared_ptr<pf::ui::ViewController> root = std::make_shared<pf::ui::ViewController>();
    forecasttest::Phone phone{root};
    std::shared_ptr<pf::ui::NavigationController> navigation;
};

TEST_F(AddCityTest, NameModeSetsUpTheFieldAndTheTable) {
    auto& screen = open();
    ASSERT_NE(screen.searchBar(), nullptr);
    EXPECT_EQ(screen.navigationItem().titleView().get(), screen.searchBar());
    EXPECT_EQ(screen.searchBar()->placeholder(), "Search for a City");
    EXPECT_FALSE(screen.searchBar()->showsCancelButton());
    EXPECT_TRUE(screen.searchBar()->searchField().isEditing());
    EXPECT_EQ(screen.searchBar()->searchField().textColor(), pf::Color::whiteColor());
    EXPECT_EQ(screen.tableView().rowHeight(), 44);
    EXPECT_EQ(screen.tableView().keyboardDismissMode(), pf::ui::ScrollView::KeyboardDismissMode::OnDrag);
    // Before the first answer there are no sections at all. An answer without hits differs from
    // this: it leaves two sections with no rows.
    EXPECT_EQ(screen.tableView().numberOfSections(), 0);
    EXPECT_EQ(screen.supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskPortrait);
    EXPECT_EQ(screen.titles(), (std::vector<std::string>{"Cities", "Points of Interest"}));
    ASSERT_FALSE(events().empty());
    // Opening the screen is enough to log this event; nothing has been typed yet.
    EXPECT_EQ(events().back().parameters.at("item_name").description(), "Search for location");
    EXPECT_TRUE(world.searches().empty());
}

TEST_F(AddCityTest, TypingSendsOneTrimmedSearchPerPause) {
    world.answer(nameQuery("Ber"), searchAnswer(kBerlins));
    auto& screen = open();
    // One character, also one of two bytes, sends nothing and empties the list.
    type(screen, "B");
    // Well past the pause of 0.5 s, so a search scheduled for the single character would have gone
    // out by now.
    phone.driver().advance(1);
    erase(screen);
    type(screen, "\xC3\x96");
    phone.driver().advance(1);
    EXPECT_TRUE(world.searches().empty());
    erase(screen);
    // A third character within the pause restarts it: only the search for all three goes out.
    type(screen, "Be");
    phone.driver().advance(0.4);
    type(screen, "r");
    // By now 0.8 s have passed since "Be" but only 0.4 s since "r". A timer that was not restarted
    // would have fired at 0.5 s; the next 0.1 s completes the pause after the last edit.
    phone.driver().advance(0.4);
    EXPECT_TRUE(world.searches().empty());
    phone.driver().advance(0.1);
    ASSERT_TRUE(answered());
    EXPECT_EQ(world.searches(), (std::vector<std::string>{nameQuery("Ber")}));
    EXPECT_EQ(rows(screen, 0), 2);
    // Back below two characters: the rows go, nothing is asked.
    screen.searchBar()->searchField().deleteBackward();
    // The text goes from "Ber" to "Be" to "B". Two characters are still enough for a search, so
    // this second deletion must also take back any search the first one left waiting.
    screen.searchBar()->searchField().deleteBackward();
    phone.driver().advance(1);
    EXPECT_EQ(screen.tableView().numberOfSections(), 0);
    EXPECT_EQ(world.searches().size(), 1u);

    // Blanks and tabs go, a line break and the letters' case stay; the search button sends the
    // text untrimmed, and typing again cancels the delayed search it left.
    erase(screen);
    type(screen, " \tBer");
    tapSearch(screen);
    ASSERT_TRUE(answered());
    erase(screen);
    type(screen, "  Pots dam\t");
    phone.driver().advance(0.5);
    // The three are the earlier "Ber", the button's query and the trimmed "Pots dam". A delayed
    // search left over from the button case would take the third place and fail the check by index
    // below.
    ASSERT_TRUE(world.runUntil([&] { return world.searches().size() == 3; }));
    erase(screen);
    type(screen, "Ber\n ");  // pasted: a line break inside the text is no search button
    phone.driver().advance(0.5);
    ASSERT_TRUE(world.runUntil([&] { return world.searches().size() == 4; }));
    // Only the button lower-cases: "Ber" went out as "ber" here, while the delayed searches at 2
    // and 3 keep their capitals.
    EXPECT_EQ(world.searches()[1], nameQuery(" \tber"));
    EXPECT_EQ(world.searches()[2], nameQuery("Pots dam"));
    EXPECT_EQ(world.searches()[3], nameQuery("Ber\n"));
}

TEST_F(AddCityTest, SearchButtonSendsAtOnceLowerCasedAndLeavesTheDelayedSearch) {
    auto& screen = open();
    type(screen, " ÄRHUS ");
    tapSearch(screen);
    // The button also ends editing, so a later type() has to make the field first responder again.
    EXPECT_FALSE(screen.searchBar()->searchField().isEditing());
    ASSERT_TRUE(world.runUntil([&] { return world.searches().size() == 1; }));
    EXPECT_EQ(world.searches()[0], nameQuery(" ärhus "));
    // The delayed search still pending runs too.
    phone.driver().advance(0.5);
    // No edit follows the button, so nothing cancels the timer that typing started. It sends the
    // same text trimmed and with its capitals, which makes two different queries from one input.
    ASSERT_TRUE(world.runUntil([&] { return world.searches().size() == 2; }));
    EXPECT_EQ(world.searches()[1], nameQuery("ÄRHUS"));
}

TEST_F(AddCityTest, AnswersFillCitiesThenPointsOfInterest) {
    world.answer(nameQuery("berlin"), searchAnswer(kBerlins));
    world.answer(nameQuery("brandenburg"), searchAnswer(kBerlins, kSights));
    world.answer(nameQuery("nowhere"), searchAnswer({}));
    auto& screen = open();
    struct Case {
        const char* text;
        std::vector<int> rows;
        std::vector<double> headers;
        bool notFound;
    };
    const Case cases[] = {
        {"berlin", {2, 0}, {22, 0}, false},
        {"brandenburg", {2, 1}, {22, 22}, false},
        {"nowhere", {0, 0}, {0, 0}, true},
    };
    // All cases run on one screen, so each answer must also replace the rows of the one before.
    // "nowhere" has to stay last, because the label checks after the loop need the label still in
    // the table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        erase(screen);
        type(screen, c.text);
        tapSearch(screen);
        ASSERT_TRUE(answered());
        phone.settle();
        ASSERT_EQ(screen.tableView().numberOfSections(), 2);
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(rows(screen, s), c.rows[s]);
            EXPECT_EQ(screen.heightForHeaderInSection(screen.tableView(), s), c.headers[s]);
            // A section without rows has neither a header view nor a header height, so its title
            // does not stand above nothing. For "berlin" that is the points of interest section.
            const auto view = screen.viewForHeaderInSection(screen.tableView(), s);
            auto* header = dynamic_cast<app::OVTableSectionView*>(view.get());
            EXPECT_EQ(header != nullptr, c.rows[s] > 0);
            if (header) {
                EXPECT_EQ(header->titleLabel().text(), screen.titles()[static_cast<std::size_t>(s)]);
            }
        }
        ASSERT_EQ(notFound(screen) != nullptr, c.notFound);
    }
    auto* label = dynamic_cast<pf::ui::Label*>(notFound(screen));
    EXPECT_EQ(label->text(), "The search term was not found");
    // The label is as wide as the table and, through the flexible width below, follows it when the
    // table's width changes.
    EXPECT_EQ(label->frame().width, screen.tableView().bounds().width);
    EXPECT_EQ(label->center().y, 66);
    EXPECT_EQ(label->autoresizingMask(), pf::ui::View::FlexibleWidth);
    // Shown again, the screen has lost the label; the rows stay.
    screen.viewWillAppear(false);
    EXPECT_EQ(notFound(screen), nullptr);
    EXPECT_EQ(screen.tableView().numberOfSections(), 2);

    // A grouped table's headers are 40 high.
    root->dismissViewController(false);
    phone.settle();
    auto& grouped = open(std::nullopt, pf::ui::TableView::Style::Grouped);
    // The result is handed over directly instead of through the server, since only the header
    // height is of interest. It has the same shape as an answer: one array per node key, here one
    // city and no points of interest.
    grouped.processSearchResult({{vbase::GeoCityNode, pf::Value(pf::Array{pf::Value(std::static_pointer_cast<pf::Object>(
                                                           shelltest::place(1, "Ulm", 48.4, 10.0)))})},
                                 {vbase::GeoPOINode, pf::Value(pf::Array{})}});
    EXPECT_EQ(grouped.heightForHeaderInSection(grouped.tableView(), 0), 40);
}

TEST_F(AddCityTest, CellsShowNameProvinceAndCountry) {
    struct Case {
        std::optional<std::string> name, province, country;
        const char* text;
        const char* detail;
    };
    // An empty and a missing province are treated alike: the country stands alone, without a
    // leading comma. In the last case a province with neither name nor country shows nothing at
    // all.
    const Case cases[] = {
        {"Potsdam", "Brandenburg", "Germany", "Potsdam", "Brandenburg, Germany"},
        {"Paris", "", "France", "Paris", "France"},
        {"Nice", std::nullopt, "France", "Nice", "France"},
        {std::nullopt, "Tyrol", std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        vbase::LocationResult place;
        place.setName(c.name);
        place.setProvinceName(c.province);
        place.setCountryName(c.country);
        app::SearchResultsCell cell;
        cell.setData(place);
        EXPECT_EQ(cell.textLabel().text(), c.text);
        EXPECT_EQ(cell.detailTextLabel()->text(), c.detail);
    }
}

TEST_F(AddCityTest, AFailedSearchShowsTheErrorAndKeepsTheRows) {
    world.answer(nameQuery("berlin"), searchAnswer(kBerlins));
    // The failure comes from the status 414 prepared for this long text. "berlin" is answered
    // normally first, so the error meets a table that already has rows.
    const std::string longName(3000, 'x');
    world.answer(nameQuery(longName), testsupport::FixtureServer::Answer{.status = 414, .body = "too long"});
    auto& screen = open();
    type(screen, "berlin");
    tapSearch(screen);
    ASSERT_TRUE(answered());
    // Replaces "berlin" in one step. Inserting the text instead would join the two, and the query
    // would no longer match the prepared answer.
    screen.searchBar()->setText(longName);
    tapSearch(screen);
    ASSERT_TRUE(world.runUntil([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->alertTitle(), "Error");
    // Only the opening sentence is fixed; what follows it is left open, and the message is printed
    // if the check fails.
    EXPECT_TRUE(alert()->message().starts_with("The search could not be completed. ")) << alert()->message();
    ASSERT_EQ(alert()->actions().size(), 1u);
    EXPECT_EQ(alert()->actions()[0]->title(), "OK");
    EXPECT_EQ(alert()->actions()[0]->style(), pf::ui::AlertAction::Style::Cancel);
    EXPECT_EQ(rows(screen, 0), 2);
}

TEST_F(AddCityTest, OnlyTheNewestAnswerIsShown) {
    world.answer(nameQuery("berlin"), searchAnswer(kBerlins));
    world.answer(nameQuery("brandenburg"), searchAnswer({kBerlins[0]}, kSights));
    // Holds back the answer for "berlin" until the promise is fulfilled further down, which fixes
    // the order of arrival instead of leaving it to timing.
    auto held = world.hold(nameQuery("berlin"));
    auto& screen = open();
    type(screen, "berlin");
    tapSearch(screen);
    // The older request must have reached the server before the newer text is typed; otherwise
    // there would be no older answer to drop.
    ASSERT_TRUE(world.runUntil([&] { return world.searches().size() == 1; }));
    erase(screen);
    type(screen, "brandenburg");
    tapSearch(screen);
    // One city row can only come from the newer answer, as the held one would give two.
    ASSERT_TRUE(world.runUntil([&] { return rows(screen, 0) == 1; }));
    held->set_value();
    // The older answer arrives last and is dropped.
    pf::ui::Application::shared().setNetworkActivityIndicatorVisible(true);
    // The newer answer may already have turned the indicator off, in which case the wait would end
    // at once. With the indicator switched on by hand just before, it lasts until the older
    // request has finished as well.
    ASSERT_TRUE(answered());
    phone.driver().runUntilIdle();
    EXPECT_EQ(rows(screen, 0), 1);
    // The older answer would have left two cities and no point of interest, so this count also
    // shows that it was not applied.
    EXPECT_EQ(rows(screen, 1), 1);
}

TEST_F(AddCityTest, ARowBecomesAFavouriteAndClosesTheScreen) {
    world.answer(nameQuery("berlin"), searchAnswer(kBerlins));
    // Later counts are compared with this one, so the test does not depend on how many favourites
    // the world starts with.
    const std::size_t before = world.store->favoritesManager().favorites().size();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        auto& screen = open();
        type(screen, "berlin");
        tapSearch(screen);
        ASSERT_TRUE(answered());
        phone.settle();
        phone.driver().selectRow(IndexPath{0, 0});
        phone.settle();
        EXPECT_EQ(root->presentedViewController(), nullptr);
        // The second time the place is a favourite already: the list stays as it is.
        const pf::Array favourites = world.store->favoritesManager().favorites();
        ASSERT_EQ(favourites.size(), before + 1);
        EXPECT_EQ(pf::find(*favourites.back().dictionary(), "name")->description(), "Berlin");
        // Opening the screen logs an event of its own. Finding "add favorite" last in the second
        // pass therefore means that the tap was logged again, although the list did not grow.
        const auto last = events().back();
        EXPECT_EQ(last.parameters.at("item_name").description(), "add favorite");
        EXPECT_EQ(last.parameters.at("label").description(), "Berlin");
    }

    // A record without dictionary form is not added, and the screen stays.
    auto& screen = open();
    // The name is taken away after the place is built, because the helper is given a string and an
    // empty name is not the same as no name.
    auto nameless = shelltest::place(5, "", 1, 1);
    nameless->setName(std::nullopt);
    screen.processSearchResult(
        {{vbase::GeoCityNode, pf::Value(pf::Array{pf::Value(std::static_pointer_cast<pf::Object>(nameless))})}});
    phone.driver().selectRow(IndexPath{0, 0});
    phone.settle();
    // The alternative to staying would be closing as if the place had been added, so both the
    // screen and the count are checked.
    EXPECT_EQ(root->presentedViewController(), navigation.get());
    EXPECT_EQ(world.store->favoritesManager().favorites().size(), before + 1);
}

TEST_F(AddCityTest, TheAccessoryPushesThePlacesDetail) {
    world.answer(nameQuery("berlin"), searchAnswer(kBerlins));
    auto& screen = open();
    type(screen, "berlin");
    tapSearch(screen);
    ASSERT_TRUE(answered());
    // The table's callback is called directly here. The path is section first, then row: section
    // 0, row 1 is Berlingen, so confusing the two numbers would not lead to the expected name.
    screen.accessoryButtonTappedForRowWithIndexPath(screen.tableView(), IndexPath{0, 1});
    phone.settle();
    auto* detail = dynamic_cast<app::FavoriteDetailViewController*>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->location()->name(), "Berlingen");
    EXPECT_FALSE(detail->isModal());
    EXPECT_FALSE(detail->isCurrentLocation());
    // The detail is pushed rather than presented, so it is not modal and sets no left button of
    // its own.
    EXPECT_EQ(detail->navigationItem().leftBarButtonItem(), nullptr);
}

TEST_F(AddCityTest, HiddenCommands) {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    struct Case {
        const char* typed;
        const char* message;
        // Tells whether the "beta" key should exist afterwards; only its presence is compared.
        // Without a value the key must be gone, not merely set to false.
        std::optional<bool> beta;
    };
    // Turning on comes first, so that turning off has a key to remove.
    const Case betas[] = {{"Sky Lux", "Turning on beta content.", true}, {"SKY DUSK", "Turning off beta content.", std::nullopt}};
    for (const Case& c : betas) {
        SCOPED_TRACE(c.typed);
        auto& screen = open();
        type(screen, c.typed);
        tapSearch(screen);
        // Checked straight after the tap with no wait for the server: the command is answered on
        // the device.
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->alertTitle(), "Beta Content");
        EXPECT_EQ(alert()->message(), c.message);
        EXPECT_EQ(alert()->actions()[0]->style(), pf::ui::AlertAction::Style::Default);
        EXPECT_EQ(defaults.hasObjectForKey("beta"), c.beta.has_value());
        phone.driver().pressAlertAction("OK");
        phone.settle();
        // Pressing OK closes the whole search screen, not just the alert above it.
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }

    // The hidden-maps command writes at once and closes the screen.
    {
        auto& screen = open();
        type(screen, "tuck olden atlas");
        tapSearch(screen);
        phone.settle();
        EXPECT_EQ(root->presentedViewController(), nullptr);
        EXPECT_TRUE(defaults.boolForKey("hideLegacyMaps"));
        // A second object reads the same file, so the value must have been written out and not
        // only be held in memory by the first.
        pf::UserDefaults reread(defaults.file());
        EXPECT_TRUE(reread.boolForKey("hideLegacyMaps"));
    }

    // The push token: "nil" without one, then shared alone; the screen stays.
    for (const std::optional<std::string>& token : {std::optional<std::string>(), std::optional<std::string>("a1b2c3")}) {
        if (token) defaults.setObject(pf::Value(*token), "deviceToken");
        auto& screen = open();
        type(screen, "orbitleaf");
        tapSearch(screen);
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->alertTitle(), "Push Token");
        EXPECT_EQ(alert()->message(), token.value_or("nil"));
        EXPECT_EQ(alert()->actionWithTitle("Done")->style(), pf::ui::AlertAction::Style::Cancel);
        EXPECT_EQ(alert()->actionWithTitle("Share")->style(), pf::ui::AlertAction::Style::Default);
        if (!token) {
            phone.driver().pressAlertAction("Done");
            phone.settle();
            EXPECT_EQ(navigation->presentedViewController(), nullptr);
            // "Done" closes only the alert. The search is still presented, so it is dismissed here
            // before the next pass presents a new one from the same root.
            root->dismissViewController(false);
            phone.settle();
            continue;
        }
        phone.driver().pressAlertAction("Share");
        phone.settle();
        // The sheet takes the place of the alert on the navigation controller, so the alert must
        // be gone by the time this is read.
        auto* sheet = dynamic_cast<pf::ui::ActivityViewController*>(navigation->presentedViewController());
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->activityItems().size(), 1u);
        EXPECT_EQ(std::get<std::string>(sheet->activityItems()[0]), "a1b2c3");
        EXPECT_EQ(sheet->excludedActivityTypes().size(), 10u);
        for (const char* type : {pf::ui::ActivityType::kAssignToContact, pf::ui::ActivityType::kOpenInIBooks,
                                 pf::ui::ActivityType::kPostToTencentWeibo})
            EXPECT_TRUE(sheet->isExcluded(type)) << type;
        EXPECT_FALSE(sheet->isExcluded(pf::ui::ActivityType::kMail));
        EXPECT_EQ(root->presentedViewController(), navigation.get());
    }
    // A command with a blank after it is a name.
    root->dismissViewController(false);
    phone.settle();
    auto& screen = open();
    // The button does not trim, so the blank survives lower-casing and the text no longer equals
    // the command. It goes to the server as an ordinary name, blank included.
    type(screen, "orbitleaf ");
    tapSearch(screen);
    EXPECT_EQ(alert(), nullptr);
    ASSERT_TRUE(world.runUntil([&] { return !world.searches().empty(); }));
    EXPECT_EQ(world.searches().back(), nameQuery("orbitleaf "));
}

TEST_F(AddCityTest, PositionModeAsksOnceAroundTheFix) {
    // The query puts longitude before latitude with six decimals each, while pf::Location is given
    // latitude first: {52.52, 13.405} becomes 13.405000,52.520000.
    const std::string near = "next=13.405000,52.520000&lang=" + pf::Locale::current().identifier();
    world.answer(near, searchAnswer(kBerlins, kSights));
    auto& screen = open(pf::Location({52.52, 13.405}));
    // Nothing is typed in this mode; opening the screen has already sent the request that this
    // waits for.
    ASSERT_TRUE(answered());
    phone.settle();
    EXPECT_EQ(screen.searchBar(), nullptr);
    EXPECT_EQ(screen.title(), "Search Results");
    EXPECT_EQ(world.searches(), (std::vector<std::string>{near}));
    EXPECT_EQ(rows(screen, 0), 2);
    EXPECT_EQ(rows(screen, 1), 1);
    root->dismissViewController(false);
    phone.settle();

    // Unreachable: an empty table and no message.
    world.answer(near, testsupport::FixtureServer::Answer{.status = 503});
    // The same query now has the 503 answer in place of the earlier results, and a new screen is
    // opened to ask again.
    auto& failed = open(pf::Location({52.52, 13.405}));
    ASSERT_TRUE(answered());
    phone.settle();
    EXPECT_EQ(failed.tableView().numberOfSections(), 0);
    // This differs from a failed search by name, which shows an error alert.
    EXPECT_EQ(alert(), nullptr);
}

}  // namespace
