/*
 * Drives the side menu through its view model and its table and checks what each side shows and
 * does. The fixture fills a SideMenuSource with closures over its own members, so a test changes
 * what the menu is told by assigning unread, remote or a closure before it builds a model or
 * controller. Rows are addressed as {section, row}: section 0 shares, section 1 holds Search, an
 * optional news row and Settings, and section 2 the help and legal pages. Asking for a row's
 * action yields a screen, a closure or nothing. The dismissal test goes further and launches a
 * real AppDelegate on fakes, because presenting and closing pass through it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVBadge.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/menu/SideViewController.h"
#include "Veltrano/shell/settings/SettingsRootViewController.h"
#include "Veltrano/shell/web/InfoViewController.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/sharing/ActivityType.h"
#include "platform/ui/sharing/ActivityViewController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::SideMenuSource;
using app::SideViewController;
using app::SideViewModel;
using pf::ui::IndexPath;

// Puts the value at Sections[0].Feeds[0], the place the news row is read from. It takes a plain
// Value instead of a Dictionary so that a test can also put something of the wrong type there.
pf::Dictionary feedConfig(pf::Value first) {
    return {{"Sections", pf::Array{pf::Dictionary{{"Feeds", pf::Array{std::move(first)}}}}}};
}

// Scenes and settings are registered in SetUp, before a test builds a model, because the row
// actions create their screens from them. The closures capture the fixture itself and read its
// members when they are called, not when they are set.
class SideMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The imprint's address is handed over here, while the help, support, terms and privacy
        // addresses travel in the source below.
        SideViewController::registerScenes("weather", "https://www.veltrano.example/imprint");
        app::AppComposition::registerSettings();
        source.currentLocationName = [] { return std::string("Berlin"); };
        source.shareTexts = [] {
            return std::vector<std::variant<std::string, pf::URL>>{std::string("Berlin: 21 °C, sunny"),
                                                                    *pf::URL::parse("https://www.veltrano.example")};
        };
        source.unreadItemsForLink = [this](const std::string& link) {
            askedLinks.push_back(link);
            return unread;
        };
        // A key that is not in the map answers nullopt, so clearing the map is how a test says
        // that no remote value exists.
        source.remoteText = [this](const std::string& key) -> std::optional<std::string> {
            auto found = remote.find(key);
            if (found == remote.end()) return std::nullopt;
            return found->second;
        };
        // The %@ is where the language goes: with "en" the help page becomes help?lang=en. This
        // address is used when the remote help value is absent or not accepted.
        source.helpCentre = "https://www.veltrano.example/help?lang=%@";
        source.supportForm = "https://www.veltrano.example/support";
        source.terms = "https://www.veltrano.example/terms";
        source.privacyPolicy = "https://www.veltrano.example/privacy";
        // Gives the Contact row something to open by default. Tests about a missing contact value
        // have to clear the map first.
        remote["premium_support_contact_url"] = "https://support.veltrano.example/contact";
    }
    void TearDown() override {
        // The application object is shared by the tests of the process, so a delegate left in it
        // would still be there for the next one.
        pf::ui::Application::shared().setDelegate(nullptr);
        // Undoes the switch to "de" that the address test makes. The saved value was read when the
        // fixture was constructed, before a test body could change it.
        pf::Environment::current().setPreferredLocalization(savedLanguage);
    }
    // The section must exist, since the index is not checked, and each of its rows must hold a
    // string under "title", since the result is dereferenced directly.
    std::vector<std::string> titles(SideViewModel& model, int section) {
        std::vector<std::string> found;
        for (const auto& row : model.sections()[static_cast<std::size_t>(section)]) found.push_back(*row.at("title").string());
        return found;
    }
    // Builds a new view model from the source as it stands now, so change the source before
    // calling this.
    SideViewModel model() { return SideViewModel(source); }
    // An action is a variant, and get_if gives null for its other alternatives. A null result
    // therefore covers both a closure and no action at all, and tests use it to say that a row
    // presents no screen. The returned pointer shares ownership, so the screen outlives the action
    // passed in.
    static std::shared_ptr<pf::ui::ViewController> screenOf(SideViewModel::Action action) {
        auto* screen = std::get_if<std::shared_ptr<pf::ui::ViewController>>(&action);
        return screen ? *screen : nullptr;
    }
    // A select_content event is listed by its item_name parameter and other events by their own
    // name, so one list can show both kinds in the order they were sent.
    static std::vector<std::string> menuEvents() {
        std::vector<std::string> found;
        for (const auto& event : pf::AnalyticsSink::shared().events()) {
            found.push_back(event.name == "select_content" ? event.parameters.at("item_name").description() : event.name);
        }
        return found;
    }
    // The web page a row's action opens, inside its navigation wrapper.
    static app::OVWebViewController* page(const std::shared_ptr<pf::ui::ViewController>& screen) {
        // A null screen passes through as null, because dynamic_cast accepts it. The result does
        // not own the page: the caller has to hold the screen for as long as it uses the pointer.
        auto* navigation = dynamic_cast<pf::ui::NavigationController*>(screen.get());
        return navigation ? dynamic_cast<app::OVWebViewController*>(navigation->topViewController()) : nullptr;
    }

    // Declared first so that the test environment is in place before savedLanguage reads the
    // localization, and goes away after the other members.
    testsupport::TestEnvironment env;
    std::string savedLanguage = pf::Environment::current().preferredLocalization();
    SideMenuSource source;
    std::map<std::string, std::string> remote;
    // Read at the moment the menu asks for a link's unread items, so a test may set it up to that
    // point.
    std::size_t unread = 0;
    std::vector<std::string> askedLinks;
};

// The news row appears when the first feed is a dictionary whose link is a string that forms an
// address; otherwise section 1 is just Search and Settings. The badge is a separate decision: 3
// unread items give a badge reading "3", while 0 keep the row and drop the badge.
TEST_F(SideMenuTest, TheNewsRowFollowsTheFeaturedContent) {
    struct Case {
        const char* name;
        // No value stands for a configuration that lacks even the Sections key, unlike the cases
        // that have a feed of the wrong form.
        std::optional<pf::Value> first;
        std::size_t unread;
        bool newsRow;
        bool badge;
    };
    const pf::Dictionary feed{{"type", "feed"}, {"title", "Wetter-News"}, {"link", "https://news.veltrano.example/rss"}};
    // The two copies differ from the good feed in the link alone, so a missing row can be put down
    // to the link.
    pf::Dictionary badLink = feed;
    badLink["link"] = "not an address";
    pf::Dictionary numberLink = feed;
    numberLink["link"] = 42;
    const Case cases[] = {
        {"none", std::nullopt, 0, false, false},
        {"3 unread", pf::Value(feed), 3, true, true},
        {"0 unread", pf::Value(feed), 0, true, false},
        {"bad link", pf::Value(badLink), 3, false, false},
        {"link of another type", pf::Value(numberLink), 3, false, false},
        {"not a dictionary", pf::Value("feed"), 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unread = c.unread;
        // The closure refers to the current case, so it is set anew in each round before the
        // controller that will call it is built.
        source.featuredConfig = [&c] { return c.first ? pf::Value(feedConfig(*c.first)) : pf::Value(pf::Dictionary{}); };
        auto menu = std::make_shared<SideViewController>(source);
        auto navigation = std::make_shared<pf::ui::NavigationController>(menu);
        menu->loadViewIfNeeded();
        // The view gets a size before the table is laid out, so that the rows have room and a cell
        // can be fetched below.
        menu->view().setFrame({0, 0, 320, 667});
        menu->tableView().layoutIfNeeded();
        EXPECT_EQ(titles(menu->cm(), 1), c.newsRow ? (std::vector<std::string>{"Search", "Wetter-News", "Settings"})
                                                   : (std::vector<std::string>{"Search", "Settings"}));
        // Without a news row, {1, 1} is Settings, and the cell checks below would look at the
        // wrong row.
        if (!c.newsRow) continue;
        auto cell = menu->tableView().cellForRowAtIndexPath(IndexPath{1, 1});
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel().text(), "Wetter-News");
        // A cell without an accessory view gives null here, which is the expected outcome for 0
        // unread items.
        auto* badge = dynamic_cast<app::OVBadge*>(cell->accessoryView().get());
        EXPECT_EQ(badge != nullptr, c.badge);
        if (badge) {
            EXPECT_EQ(badge->text(), "3");
        }
    }
}

// Runs with no featured configuration set, so section 1 has no news row. The title "Berlin" comes
// from the source's currentLocationName closure.
TEST_F(SideMenuTest, SectionsHeadersAndRows) {
    auto menu = std::make_shared<SideViewController>(source);
    menu->loadViewIfNeeded();
    menu->view().setFrame({0, 0, 320, 667});
    EXPECT_EQ(menu->title(), "Berlin");
    EXPECT_EQ(menu->cm().sectionTitles().back(), "About Veltrano");
    EXPECT_EQ(titles(menu->cm(), 2), (std::vector<std::string>{"Help", "Contact", "Terms and Conditions", "Privacy Policy", "Imprint"}));
    auto header = menu->cm().headerViewForTableView(menu->tableView(), 0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().height, 25);
    // Compares the two pointers: the second request has to return the very same header object, not
    // an equal new one.
    EXPECT_EQ(menu->cm().headerViewForTableView(menu->tableView(), 0), header) << "cached";
    // Relies on the label being the last subview added to the header. If another view is added
    // after it, the cast gives null and the assertion below stops the test.
    auto* label = dynamic_cast<pf::ui::Label*>(header->subviews().back().get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textColor(), app::Colors::ovYellow());
    EXPECT_EQ(label->minimumScaleFactor(), 0.5);
    EXPECT_EQ(label->frame().x, 15);
    EXPECT_EQ(menu->cm().headerHeightForSection(2), 25);
    // Sections run from 0 to 2, so 3 is one past the end and has to answer a height of 0.
    EXPECT_EQ(menu->cm().headerHeightForSection(3), 0) << "beyond the last";
    EXPECT_EQ(menu->cm().rowHeightAtIndexPath(IndexPath{2, 0}), 46);
    EXPECT_EQ(menu->supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskPortrait);
    // Has to be the first event recorded, so nothing else may be sent while the menu is created
    // and its view loaded.
    EXPECT_EQ(pf::AnalyticsSink::shared().events().front().name, "Menu_Tapped");
}

// Goes through the rows twice, with analytics on and off. Menu_Share_Tapped is sent in both
// rounds, while the other three events disappear once analyticsDisabled is set. Obtaining the
// Search and Settings actions adds no event to either list.
TEST_F(SideMenuTest, RowActionsWrapTheirScreensWithTheStopButtonAndSendTheirGatedEvents) {
    for (bool analyticsOff : {false, true}) {
        SCOPED_TRACE(analyticsOff ? "analytics off" : "analytics on");
        // A new environment for each round keeps the first round's events and defaults out of the
        // second, whose event list is compared exactly.
        testsupport::TestEnvironment fresh;
        pf::UserDefaults::standardUserDefaults().setBool(analyticsOff, "analyticsDisabled");
        SideViewModel menu = model();

        // The share sheet comes as it is, without the navigation wrapper and Stop button that the
        // Settings screen has.
        auto share = std::dynamic_pointer_cast<pf::ui::ActivityViewController>(screenOf(menu.rowActionAtIndexPath({0, 0})));
        ASSERT_TRUE(share) << "unwrapped";
        EXPECT_TRUE(share->isExcluded(pf::ui::ActivityType::kAddToReadingList));
        // The two items are the text and the address that the source's shareTexts closure returns.
        EXPECT_EQ(share->activityItems().size(), 2u);
        // Search yields a closure instead of a screen. Its type is checked but it is not run, so
        // no search is opened here.
        EXPECT_TRUE(std::holds_alternative<std::function<void()>>(menu.rowActionAtIndexPath({1, 0}))) << "Search";
        // Settings is row 1 because this test sets no featured configuration; a news row would
        // push it to row 2.
        auto settings = screenOf(menu.rowActionAtIndexPath({1, 1}));
        auto* wrapper = dynamic_cast<pf::ui::NavigationController*>(settings.get());
        ASSERT_NE(wrapper, nullptr);
        EXPECT_NE(dynamic_cast<app::SettingsRootViewController*>(wrapper->topViewController()), nullptr);
        ASSERT_TRUE(wrapper->topViewController()->navigationItem().leftBarButtonItem());
        EXPECT_EQ(wrapper->topViewController()->navigationItem().leftBarButtonItem()->systemItem(),
                  pf::ui::BarButtonItem::SystemItem::Stop);

        auto help = screenOf(menu.rowActionAtIndexPath({2, 0}));
        ASSERT_NE(page(help), nullptr);
        EXPECT_EQ(page(help)->currentRequest()->url(), "https://www.veltrano.example/help?lang=en");
        EXPECT_EQ(page(help)->currentRequest()->timeoutInterval(), 60);
        // The imprint is the fifth row of section 2 and shows an InfoViewController, so the page()
        // helper, which looks for a web view, would give null for it.
        auto imprint = screenOf(menu.rowActionAtIndexPath({2, 4}));
        auto* imprintWrapper = dynamic_cast<pf::ui::NavigationController*>(imprint.get());
        ASSERT_NE(imprintWrapper, nullptr);
        EXPECT_NE(dynamic_cast<app::InfoViewController*>(imprintWrapper->topViewController()), nullptr);

        // The order matters as well as the names: the comparison follows the sequence in which the
        // actions were requested above.
        const std::vector<std::string> expected =
            analyticsOff ? std::vector<std::string>{"Menu_Share_Tapped"}
                         : std::vector<std::string>{"Menu_Share_Tapped", "Share", "Open help center", "Open webview"};
        EXPECT_EQ(menuEvents(), expected);
    }
}

TEST_F(SideMenuTest, RemoteAddressesAreTakenOnlyWithTheirSchemesAndGetTheLanguageByReplacement) {
    // Differs from the "en" seen in the row action test, so a language that was not read from the
    // environment would show in the addresses.
    pf::Environment::current().setPreferredLocalization("de");
    // The case with the mailto contact expects the application to open that scheme, so it is
    // allowed beforehand.
    pf::ui::Application::shared().allowOpeningScheme("mailto");
    struct Case {
        const char* name;
        // No value leaves the key out of the remote map, which is different from an empty string
        // under that key.
        std::optional<std::string> contact;
        std::optional<std::string> help;
        std::optional<std::string> helpPage;  // none: no page
        std::optional<std::string> opened;    // what the contact row opens outside
    };
    const Case cases[] = {
        {"no contact value", std::nullopt, "https://help.example/%@", "https://help.example/de", std::nullopt},
        {"no remote value", std::nullopt, std::nullopt, "https://www.veltrano.example/help?lang=de", std::nullopt},
        {"help with %@", "https://support.example/form", "https://help.example/%@/start", "https://help.example/de/start",
         "https://support.example/form"},
        // "%s" is no conversion here: it stays, and the text forms no address, so the row does nothing.
        {"help with %s", "mailto:help@veltrano.example", "https://help.example/%s/%@", std::nullopt,
         "mailto:help@veltrano.example"},
        {"help with an escape", "https://support.example/form", "https://help.example/%@?q=a%20b",
         "https://help.example/de?q=a%20b", "https://support.example/form"},
        {"plain http", "http://support.example/", "http://help.example/", "http://help.example/", "http://support.example/"},
        {"another scheme", "ftp://support.example/", "javascript:alert(1)", "https://www.veltrano.example/help?lang=de",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remote.clear();
        if (c.contact) remote["premium_support_contact_url"] = *c.contact;
        if (c.help) remote["premium_support_help_url"] = *c.help;
        SideViewModel menu = model();
        // The list of opened addresses keeps growing over the cases, so each case compares with
        // the count at its start.
        const std::size_t before = pf::ui::Application::shared().urlsOpenedOutside().size();
        auto help = screenOf(menu.rowActionAtIndexPath({2, 0}));
        if (c.helpPage) {
            ASSERT_NE(page(help), nullptr);
            EXPECT_EQ(page(help)->currentRequest()->url(), *c.helpPage);
        } else {
            EXPECT_EQ(help, nullptr);
        }
        // Asking for the Contact action is already what opens the address: no closure is run here,
        // yet the count below goes up. Code that asks for a row's action just to inspect it would
        // therefore have this effect too.
        EXPECT_EQ(screenOf(menu.rowActionAtIndexPath({2, 1})), nullptr) << "the contact row opens no page";
        const auto& opened = pf::ui::Application::shared().urlsOpenedOutside();
        EXPECT_EQ(opened.size(), before + (c.opened ? 1 : 0));
        // The size is tested again because the expectation above does not stop the test. Without a
        // new entry, back() would read an earlier case's address or an empty list.
        if (c.opened && opened.size() > before) {
            EXPECT_EQ(opened.back().absoluteString(), *c.opened);
        }
        // The row's own pages need no remote value.
        const auto terms = screenOf(menu.rowActionAtIndexPath({2, 2}));
        const auto privacy = screenOf(menu.rowActionAtIndexPath({2, 3}));
        ASSERT_TRUE(page(terms) && page(privacy));
        EXPECT_EQ(page(terms)->currentRequest()->url(), "https://www.veltrano.example/terms");
        EXPECT_EQ(page(privacy)->currentRequest()->url(), "https://www.veltrano.example/privacy");
    }
}

// Follows a tap through the real delegate. A row that yields a screen has the menu replaced by it
// on the same root controller, and a row that yields nothing leaves the menu where it is.
TEST_F(SideMenuTest, ATappedRowDismissesTheMenuFirstAndARowWithoutResultLeavesItOpen) {
    shelltest::AppFakes fakes;
    // Has to come before the launch below, so that the tab storyboards have scenes by the time the
    // delegate builds its root controller.
    shelltest::registerTabStoryboards();
    auto delegate = std::make_shared<app::AppDelegate>(app::AppSettings{}, fakes.neighbours());
    // presentViewController is static and the Stop buttons hold no delegate of their own here, so
    // the application must know this delegate before the menu is presented.
    pf::ui::Application::shared().setDelegate(delegate);
    delegate->didFinishLaunchingWithOptions(pf::ui::Application::shared(), {});
    pf::RunLoop::main().runUntilIdle();
    auto* root = delegate->rootViewController();
    ASSERT_NE(root, nullptr);

    remote.clear();  // no contact value: the Contact row yields nothing
    auto menu = std::make_shared<SideViewController>(source);
    auto navigation = std::make_shared<pf::ui::NavigationController>(menu);
    app::AppDelegate::presentViewController(navigation, false);
    pf::RunLoop::main().runUntilIdle();
    ASSERT_EQ(root->presentedViewController(), navigation.get());
    menu->tableView().layoutIfNeeded();
    menu->tableView().selectRowFromUser(IndexPath{2, 1});
    // Gives a dismissal time to happen, so that finding the menu still presented means it was not
    // asked to close.
    pf::RunLoop::main().advance(1);
    EXPECT_EQ(root->presentedViewController(), navigation.get()) << "nothing: the menu stays";

    // Settings, since no news row is configured. The menu has to go before the new screen can be
    // presented on the same root, and the time advanced below covers both steps.
    menu->tableView().selectRowFromUser(IndexPath{1, 1});
    pf::RunLoop::main().advance(2);
    auto* shown = dynamic_cast<pf::ui::NavigationController*>(root->presentedViewController());
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(dynamic_cast<app::SettingsRootViewController*>(shown->topViewController()), nullptr) << "settings in place of the menu";
    shown->topViewController()->navigationItem().leftBarButtonItem()->performAction();
    pf::RunLoop::main().advance(2);
    EXPECT_EQ(root->presentedViewController(), nullptr) << "the stop button dismisses through the delegate";

    // The menu's own close control leaves without choosing a row.
    auto again = std::make_shared<SideViewController>(source);
    app::AppDelegate::presentViewController(std::make_shared<pf::ui::NavigationController>(again), false);
    pf::RunLoop::main().runUntilIdle();
    ASSERT_NE(again->navigationItem().leftBarButtonItem(), nullptr);
    EXPECT_EQ(again->navigationItem().leftBarButtonItem()->systemItem(), pf::ui::BarButtonItem::SystemItem::Stop);
    again->navigationItem().leftBarButtonItem()->performAction();
    pf::RunLoop::main().advance(2);
    EXPECT_EQ(root->presentedViewController(), nullptr) << "the close control dismisses the menu";
}

TEST_F(SideMenuTest, WritesTheMenuForPeopleToLookAt) {
    // Together with the feed below, this puts the news row and its badge into the picture.
    unread = 3;
    const pf::Dictionary feed{{"type", "feed"}, {"title", "Weather News"}, {"link", "https://news.veltrano.example/rss"}};
    source.featuredConfig = [feed] { return pf::Value(feedConfig(feed)); };
    auto menu = std::make_shared<SideViewController>(source);
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    // The result is expected to be false when the picture was written; a true-like result fails
    // the test.
    EXPECT_FALSE(gallery.write(std::make_shared<pf::ui::NavigationController>(menu), "side-menu",
                               pf::ui::testing::Gallery::Device::Phone));
}

}  // namespace
