/*
 * Drives the station login screen as a user would, by filling the fields, pressing buttons and
 * typing Return, with a fixture service answering the sign-in. A test calls open() first, then
 * fill() and pressLogin(), and finish() to wait for the answer. Results are read from the screen's
 * state and alert, from the paths the service logged, and from the shared analytics sink. The
 * state reads 1 while a sign-in runs and 0 otherwise, which the tests use to tell whether a press
 * was taken up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/station/api/NAAPI.h"
#include "Veltrano/station/api/NAErrorCode.h"
#include "Veltrano/station/login/NALoginViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ReachabilitySimulator.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/forecast/ForecastPhone.h"
#include "tests/Veltrano/station/StationWorld.h"
#include "tools/feed-server/StationService.h"

namespace {

using app::NALoginViewController;
using tools::StationService;

// Both are the English texts, so a test that compares them has to run with English as the
// preferred language.
const std::string kLoginFailed = "Login failed! Please check your login data.";
const std::string kNoConnection = "No data connection. Please try again later.";

// The login screen presented over the phone's screen in its own navigation controller, against
// the fixture station service.
class NALoginTest : public ::testing::Test {
protected:
    void SetUp() override { NALoginViewController::registerNib(); }
    // The analytics setting and the language are shared beyond a single test. Left changed, they
    // would alter the events and texts that later tests expect.
    void TearDown() override {
        pf::UserDefaults::standardUserDefaults().removeObjectForKey(app::AnalyticsGate::kAnalyticsDisabledKey);
        pf::Environment::current().setPreferredLocalization(savedLanguage);
    }

    // Presents a new login screen without animation and digs it out of its navigation controller.
    // The fixture keeps a shared reference, so the returned one stays valid after the screen is
    // closed, until the next open() or a reset of the member. A screen opened earlier has to be
    // dismissed first.
    NALoginViewController& open() {
        NALoginViewController::presentOver(*root, false);
        phone.settle();
        auto* navigation = dynamic_cast<pf::ui::NavigationController*>(root->presentedViewController());
        screen = std::dynamic_pointer_cast<NALoginViewController>(navigation->viewControllers().front());
        return *screen;
    }
    void fill(const std::string& mail, const std::string& password) {
        screen->emailEditItem()->setText(mail);
        screen->pwdEditItem()->setText(password);
    }
    // Sends the button's action without a touch, which lets a test press again while the button is
    // hidden.
    void pressLogin() { screen->loginButton()->sendActionsForControlEvents(pf::ui::Control::TouchUpInside); }
    // Returns from the wait as soon as the API is no longer signing in, then lets the phone catch
    // up with what the answer caused, such as an alert or the closing of the screen. The sync that
    // follows a success may still be on its way.
    void finish() {
        world.runUntil([] { return app::NAAPI::gUserAPI().state() != app::NAAPI::kSigningIn; });
        phone.settle();
    }
    // Null means either that nothing is presented over the login screen or that it is something
    // other than an alert.
    pf::ui::AlertController* alert() const {
        return dynamic_cast<pf::ui::AlertController*>(screen->presentedViewController());
    }
    bool presented() const { return root->presentedViewController() != nullptr; }
    std::size_t grants() {
        std::size_t count = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const std::string& path : world.paths()) count += path == StationService::kTokenPath;
        return count;
    }
    // Tells only that the station list was requested since the log was last cleared, not that the
    // answer has arrived.
    bool synced() {
        for (const std::string& path : world.paths())
            if (path == StationService::kStationsPath) return true;
        return false;
    }
    // The sink is shared with the rest of the application, so the login screen's events are picked
    // out by their item_name. They are copies and stay as they are when more events arrive.
    static std::vector<pf::AnalyticsEvent> loginEvents() {
        std::vector<pf::AnalyticsEvent> found;
        for (const pf::AnalyticsEvent& event : pf::AnalyticsSink::shared().events()) {
            auto name = event.parameters.find("item_name");
            if (name != event.parameters.end() && name->second == pf::Value(NALoginViewController::kAction))
                found.push_back(event);
        }
        return found;
    }
    // The opening event has an empty label, so a missing or non-text label needs a mark of its own
    // to be told apart.
    static std::string label(const pf::AnalyticsEvent& event) {
        auto found = event.parameters.find("label");
        return found == event.parameters.end() || !found->second.string() ? "<none>" : *found->second.string();
    }
    // A failed ASSERT leaves this helper only; the calling test runs on.
    void expectAlert(const std::string& message) {
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->title(), "");
        EXPECT_EQ(alert()->message(), message);
        ASSERT_EQ(alert()->actions().size(), 1u);
        EXPECT_EQ(alert()->actions()[0]->title(), "OK");
        EXPECT_EQ(alert()->actions()[0]->style(), pf::ui::AlertAction::Style::Cancel);
    }

    // The world is built first and destroyed last, so the service is there for as long as the
    // phone and the screen exist. The root has to stand before the phone, which is built around
    // it.
    stationtest::StationWorld world;
    std::shared_ptr<pf::ui::ViewController> root = std::make_shared<pf::ui::ViewController>();
    forecasttest::Phone phone{root};
    std::shared_ptr<NALoginViewController> screen;
    // Read when the fixture is constructed, before a test body can change the language.
    std::string savedLanguage = pf::Environment::current().preferredLocalization();
};

TEST(NALoginEmailTest, AcceptsOneWholeAddressInAnyCase) {
    struct Case {
        std::string text;
        bool valid;
    };
    // The whole text has to be one address: a space, a second @ or even a trailing line break
    // rules it out. The domain needs a dot, which "localhost" lacks, and its last part takes
    // letters only, which "c0m" breaks. Letters outside ASCII are refused.
    const std::vector<Case> cases = {
        {"station.owner@veltrano.example", true},
        {"STATION.OWNER@VELTRANO.EXAMPLE", true},
        {"a_b%c+d-e@mail-1.co.uk", true},
        {"", false},
        {"owner@localhost", false},
        {"owner @veltrano.example", false},
        {"owner@veltrano@example.com", false},
        {"owner@veltrano.example\n", false},
        {"owner@veltrano.example\nsecond@veltrano.example", false},
        {"owner@veltrano.c0m", false},
        {"\u00e4rger@veltrano.example", false},
    };
    for (const Case& c : cases) EXPECT_EQ(NALoginViewController::isValidEmail(c.text), c.valid) << c.text;
    // A long text is answered at once, without deep backtracking.
    EXPECT_FALSE(NALoginViewController::isValidEmail(std::string(200000, 'a') + "@b"));
}

TEST_F(NALoginTest, ShowsItsTextsAndLookInEnglishAndGerman) {
    struct Case {
        std::string language, header, mailPlaceholder, login, shopHeader, shop;
    };
    const std::vector<Case> cases = {
        {"en", "Netatmo credentials:", "Email", "Login", "Don\u2019t own a Netatmo Weather Station yet?", "Discover Netatmo"},
        {"de", "Netatmo-Zugangsdaten:", "E-Mail", "Anmelden", "Noch keine Netatmo Wetterstation?", "Netatmo entdecken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is switched before the screen is opened, and each round closes its screen
        // so that the next can be presented over the same root.
        pf::Environment::current().setPreferredLocalization(c.language);
        auto& login = open();
        EXPECT_EQ(login.title(), "Netatmo");
        EXPECT_EQ(login.emailHeaderLabel()->text(), c.header);
        EXPECT_EQ(login.emailEditItem()->placeholder(), c.mailPlaceholder);
        EXPECT_EQ(login.loginButton()->titleForState(pf::ui::Control::Normal), std::optional<std::string>(c.login));
        EXPECT_EQ(login.infoHeaderLabel()->text(), c.shopHeader);
        EXPECT_EQ(login.netatmoButton()->titleForState(pf::ui::Control::Normal), std::optional<std::string>(c.shop));
        EXPECT_TRUE(login.infoLabel()->adjustsFontSizeToFitWidth());
        root->dismissViewController(false);
        phone.settle();
    }

    // The last round left German set, and the remaining texts are checked in English.
    pf::Environment::current().setPreferredLocalization("en");
    auto& login = open();
    EXPECT_EQ(login.pwdHeaderLabel()->text(), "Password:");
    EXPECT_EQ(login.pwdEditItem()->placeholder(), "Password");
    EXPECT_TRUE(login.pwdEditItem()->isSecureTextEntry());
    EXPECT_EQ(login.emailEditItem()->returnKeyType(), pf::ui::TextField::ReturnKeyType::Next);
    EXPECT_EQ(login.pwdEditItem()->returnKeyType(), pf::ui::TextField::ReturnKeyType::Done);
    // About 213, 218 and 222 on a scale of 255.
    const pf::Color grey(0.8353, 0.8549, 0.8706, 1);
    for (pf::ui::View* view : std::vector<pf::ui::View*>{login.emailEditItem(), login.pwdEditItem(), login.loginButton(),
                                                        login.netatmoButton()}) {
        EXPECT_EQ(view->layer().cornerRadius(), 8);
        EXPECT_EQ(view->backgroundColor(), std::optional<pf::Color>(grey));
    }
    // The empty view on the left, 5 points wide and shown at all times, is what keeps the text off
    // the rounded edge. The text therefore starts at 5 or further in.
    for (pf::ui::TextField* field : {login.emailEditItem(), login.pwdEditItem()}) {
        ASSERT_NE(field->leftView(), nullptr);
        EXPECT_EQ(field->leftView()->frame().size(), (pf::Size{5, 20}));
        EXPECT_EQ(field->leftViewMode(), pf::ui::TextField::ViewMode::Always);
        EXPECT_GE(field->textRectForBounds(field->bounds()).x, 5);
    }
    EXPECT_EQ(login.loginButton()->tag(), NALoginViewController::kLoginButtonTag);
    EXPECT_EQ(login.netatmoButton()->tag(), NALoginViewController::kShopButtonTag);
    ASSERT_NE(login.navigationItem().leftBarButtonItem(), nullptr);
    EXPECT_EQ(login.navigationItem().leftBarButtonItem()->systemItem(), pf::ui::BarButtonItem::SystemItem::Stop);
    EXPECT_EQ(login.supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskPortrait);

    // The stop item closes the screen.
    login.navigationItem().leftBarButtonItem()->performAction();
    phone.settle();
    EXPECT_FALSE(presented());
}

TEST_F(NALoginTest, TheOpeningEventFollowsTheAnalyticsSetting) {
    open();
    // The count is absolute, so the sink must hold no login event when this test begins.
    ASSERT_EQ(loginEvents().size(), 1u);
    EXPECT_EQ(label(loginEvents()[0]), "");
    EXPECT_EQ(loginEvents()[0].parameters.at("item_category"), pf::Value("Favourites"));
    EXPECT_EQ(loginEvents()[0].parameters.at("value"), pf::Value(0));
    root->dismissViewController(false);
    phone.settle();

    // The key has the reverse sense: true switches analytics off. The second opening then adds
    // nothing and the count stays at one.
    pf::UserDefaults::standardUserDefaults().setBool(true, app::AnalyticsGate::kAnalyticsDisabledKey);
    open();
    EXPECT_EQ(loginEvents().size(), 1u);
}

// A missing mail or password is passed over silently, while a malformed address brings up the
// alert. Neither reaches the service, and the state stays at 0.
TEST_F(NALoginTest, EmptyOrInvalidInputSendsNothing) {
    auto& login = open();
    const std::vector<std::pair<std::string, std::string>> empty = {{"", ""}, {"owner@veltrano.example", ""}, {"", "secret"}};
    for (const auto& [mail, password] : empty) {
        fill(mail, password);
        pressLogin();
        phone.settle();
        EXPECT_EQ(alert(), nullptr) << mail;
        EXPECT_EQ(login.state(), 0u);
    }
    // This case comes last because its alert stays open; before the others it would break their
    // check that no alert is shown.
    fill("owner@localhost", "secret");
    pressLogin();
    phone.settle();
    expectAlert(kLoginFailed);
    EXPECT_EQ(login.state(), 0u);
    EXPECT_FALSE(login.loginButton()->isHidden());
    // The log covers the four attempts together.
    EXPECT_TRUE(world.paths().empty());
}

// Goes through the same sign-in with analytics on and off, since the setting may change what is
// reported but not the sign-in itself.
TEST_F(NALoginTest, ASuccessfulSignInSendsOneGrantSyncsReportsAndCloses) {
    for (bool analytics : {true, false}) {
        SCOPED_TRACE(analytics);
        pf::UserDefaults::standardUserDefaults().setBool(!analytics, app::AnalyticsGate::kAnalyticsDisabledKey);
        // The second round would otherwise start signed in. With the log cleared as well, grants()
        // and synced() speak of the current round alone.
        app::NAAPI::gUserAPI().logout();
        world.service().clearRequests();
        const std::size_t before = loginEvents().size();
        auto& login = open();
        fill(world.service().accountMail(), world.service().accountPassword());
        pressLogin();
        // The second press comes while the first sign-in is still running and must be ignored: one
        // grant is expected below.
        pressLogin();
        EXPECT_EQ(login.state(), 1u);
        EXPECT_TRUE(login.loginButton()->isHidden());
        ASSERT_NE(login.navigationItem().rightBarButtonItem(), nullptr);
        // The spinner is the custom view of the right bar item, which stands in the bar only
        // during a sign-in.
        auto* indicator = dynamic_cast<pf::ui::ActivityIndicatorView*>(login.navigationItem().rightBarButtonItem()->customView().get());
        ASSERT_NE(indicator, nullptr);
        EXPECT_TRUE(indicator->isAnimating());
        EXPECT_EQ(indicator->activityIndicatorViewStyle(), pf::ui::ActivityIndicatorView::Style::White);
        finish();
        // The station list is requested after the sign-in has ended, so finish() alone does not
        // wait long enough to see it.
        world.runUntil([this] { return synced(); });
        EXPECT_EQ(grants(), 1u);
        EXPECT_TRUE(synced());
        EXPECT_EQ(login.state(), 0u);
        EXPECT_FALSE(presented());
        const std::vector<pf::AnalyticsEvent> events = loginEvents();
        // Opening and success, or nothing at all.
        ASSERT_EQ(events.size() - before, analytics ? 2u : 0u);
        if (analytics) { EXPECT_EQ(label(events.back()), "success"); }
        // Lets the sync run down before the next round signs out and clears the log.
        world.settle();
    }
}

// Both cases send the same wrong password, so the network alone decides which message appears.
TEST_F(NALoginTest, AFailureShowsItsMessageAndBringsTheButtonBack) {
    struct Case {
        std::string name;
        bool offline;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{{"wrong password", false, kLoginFailed}, {"unreachable", true, kNoConnection}}) {
        SCOPED_TRACE(c.name);
        pf::ReachabilitySimulator::current()->setStatus(
            "127.0.0.1", c.offline ? pf::Reachability::Status::NotReachable : pf::Reachability::Status::Reachable);
        auto& login = open();
        fill(world.service().accountMail(), "wrong");
        pressLogin();
        finish();
        expectAlert(c.message);
        EXPECT_EQ(login.state(), 0u);
        EXPECT_FALSE(login.loginButton()->isHidden());
        EXPECT_EQ(login.navigationItem().rightBarButtonItem(), nullptr);
        EXPECT_FALSE(synced());
        // The alert lies on top of the login screen, so it is dismissed first and the screen after
        // it.
        screen->dismissViewController(false);
        root->dismissViewController(false);
        phone.settle();
    }
    // The last case leaves the host unreachable.
    pf::ReachabilitySimulator::current()->setStatus("127.0.0.1", pf::Reachability::Status::Reachable);
}

// A typed line break stands for the Return key. In the mail field it moves the focus and sends
// nothing; in the password field it gives up the focus and starts the sign-in.
TEST_F(NALoginTest, ReturnMovesToThePasswordThenSignsIn) {
    auto& login = open();
    fill(world.service().accountMail(), world.service().accountPassword());
    login.emailEditItem()->becomeFirstResponder();
    login.emailEditItem()->insertText("\n");
    EXPECT_TRUE(login.pwdEditItem()->isFirstResponder());
    EXPECT_EQ(login.state(), 0u);
    EXPECT_TRUE(world.paths().empty());

    login.pwdEditItem()->insertText("\n");
    EXPECT_FALSE(login.pwdEditItem()->isFirstResponder());
    EXPECT_EQ(login.state(), 1u);
    finish();
    EXPECT_TRUE(app::NAAPI::gUserAPI().isLoggedIn());
}

// The API carries the sign-in to its end without the screen, while the sync is started only if the
// screen is still there.
TEST_F(NALoginTest, ClosingMidSignInKeepsTheCredentialButStartsNoSync) {
    auto& login = open();
    fill(world.service().accountMail(), world.service().accountPassword());
    pressLogin();
    login.cancelPressed();
    phone.settle();
    EXPECT_FALSE(presented());
    // Gives up the test's own reference, so nothing here keeps the controller alive while the
    // answer is pending. The reference named login must not be used from here on.
    screen.reset();
    finish();
    world.settle();
    EXPECT_TRUE(app::NAAPI::gUserAPI().isLoggedIn());
    EXPECT_TRUE(app::NAAPI::gUserAPI().hasAccountRelated());
    EXPECT_FALSE(synced());
}

TEST_F(NALoginTest, TheShopButtonOpensThePartnerLinkOutside) {
    auto& login = open();
    // The list is shared and keeps growing, so only the difference counts.
    const std::size_t before = pf::ui::Application::shared().urlsOpenedOutside().size();
    login.netatmoButton()->sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
    const auto& opened = pf::ui::Application::shared().urlsOpenedOutside();
    ASSERT_EQ(opened.size(), before + 1);
    // The target page travels inside the url parameter in percent-encoded form; otherwise its own
    // ? and & would be read as part of the outer address.
    EXPECT_EQ(opened.back().absoluteString(),
              "https://shop.netatmo.example/partner?tcs=2338&chn=partners&src=Veltrano&cty=&cmp=&url="
              "https%3A%2F%2Fwww.netatmo.example%2Fweather-station%3Futm_source%3DVeltrano%26utm_medium%3Dapp");
    // No link is made from a shop address with plain http, nor from a target with a script scheme.
    EXPECT_FALSE(NALoginViewController::shopLink("http://shop.netatmo.example/partner", "https://www.netatmo.example"));
    EXPECT_FALSE(NALoginViewController::shopLink("https://shop.netatmo.example/partner", "javascript:alert(1)"));
}

// Takes four pictures in turn: the empty form, a sign-in under way, a refused password and a
// missing connection. The appearance rules are set before the first screen is opened, so that its
// bars are built with them.
TEST_F(NALoginTest, WritesTheLoginScreens) {
    // The bars as the application styles them.
    app::ShellAppearance::setupAppearance(nullptr);
    const pf::ui::testing::Gallery gallery{VELTRANO_GALLERY};
    auto& login = open();
    EXPECT_FALSE(gallery.write(phone.window(), "station-login"));
    fill(world.service().accountMail(), world.service().accountPassword());
    pressLogin();
    phone.settle();
    // Taken before finish(), while the spinner is still in the bar.
    EXPECT_FALSE(gallery.write(phone.window(), "station-login-busy"));
    finish();
    world.settle();

    // The successful sign-in closed the screen and left the account linked, so the next picture
    // starts from a signed-out client and a new screen.
    app::NAAPI::gUserAPI().logout();
    open();
    fill(world.service().accountMail(), "wrong");
    pressLogin();
    finish();
    EXPECT_FALSE(gallery.write(phone.window(), "station-login-failed"));
    screen->dismissViewController(false);
    root->dismissViewController(false);
    phone.settle();

    pf::ReachabilitySimulator::current()->setStatus("127.0.0.1", pf::Reachability::Status::NotReachable);
    open();
    fill(world.service().accountMail(), world.service().accountPassword());
    pressLogin();
    finish();
    EXPECT_FALSE(gallery.write(phone.window(), "station-login-offline"));
    pf::ReachabilitySimulator::current()->setStatus("127.0.0.1", pf::Reachability::Status::Reachable);
    // The rules are shared by the process and would restyle the screens of later tests.
    pf::ui::Appearance::shared().removeAllRules();
    (void)login;
}

}  // namespace
