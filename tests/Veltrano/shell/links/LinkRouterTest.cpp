/*
 * Opens links, user activities and quick actions on a launched AppDelegate and checks the answer,
 * the current place and the selected tab. A FixtureServer stands behind the place search: it
 * answers each identifier with a place of that number, except 0, which gets a 404. A link that
 * carries a whole location takes effect at once, while one that carries an identifier is answered
 * no and changes the place later, when the lookup returns. Tests of the second kind therefore run
 * the main loop through settle() and then wait for the uid to change.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/links/LinkRouter.h"
#include "VeltranoBaseFramework/data/extensions/Base64.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/search/GeoService.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controller/UserActivity.h"
#include "platform/ui/presentation/AlertController.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

using app::LinkRouter;
using pf::ui::Application;
using testsupport::FixtureServer;

namespace {

// Gives the value after "lid=" up to the next '&' or the end, and "0" when there is none. For
// "a=1&lid=123&b=2" the match is at 4 and the '&' at 11, so 11 - 4 - 4 = 3 characters are taken
// from position 8.
std::string lidOf(const std::string& query) {
    auto at = query.find("lid=");
    if (at == std::string::npos) return "0";
    auto end = query.find('&', at);
    return query.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
}

class LinkRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::registerTabStoryboards();
        // Every identifier but 0 is a place named after it.
        server_.answer("/veltrano/SearchFeed.php", [](const FixtureServer::Request& request) {
            std::string lid = lidOf(request.query);
            if (lid == "0") return FixtureServer::Answer{.status = 404};
            return FixtureServer::Answer{
                .body = "<?xml version=\"1.0\"?><search><cities><city id=\"" + lid + "\" city=\"" + lid +
                        "\" country=\"49\" latitude=\"50.1\" longitude=\"8.7\" name=\"Place " + lid +
                        "\" province-name=\"Hessen\" country-name=\"Germany\" timezone=\"Europe/Berlin\"/>"
                        "</cities></search>",
                .contentType = "application/xml"};
        });
        app::AppSettings settings;
        // The host goes into the settings before the delegate is built from them, so that lookups
        // reach the fixture server.
        settings.weatherHost = server_.baseURL();
        delegate_ = std::make_shared<app::AppDelegate>(settings, fakes_.neighbours());
        application_.setDelegate(delegate_);
        application_.launch({"Veltrano", "-ui_testing"});
        pf::RunLoop::main().runUntilIdle();
        // The store's periodic refresh would otherwise be able to run in the middle of a test.
        store().timer()->invalidate();
    }
    void TearDown() override { application_.setDelegate(nullptr); }

    // The reference is into the delegate's store and holds while delegate_ does.
    app::DataStore& store() { return *delegate_->dataStore(); }
    std::int64_t currentUid() { return store().cityObject()->uid()->integerValue(); }
    // Counts since the server started, so the numbers given to settle() are totals for the test
    // and not increments.
    std::size_t lookups() const {
        std::size_t count = 0;
        for (const auto& request : server_.requests())
            if (request.path == "/veltrano/SearchFeed.php") ++count;
        return count;
    }
    // In the order the server saw the requests, which need not be the order in the link.
    std::vector<std::string> lookedUp() const {
        std::vector<std::string> ids;
        for (const auto& request : server_.requests())
            if (request.path == "/veltrano/SearchFeed.php") ids.push_back(lidOf(request.query));
        return ids;
    }
    // Waits until at least this many lookups have reached the server, then drains the loop so that
    // a surplus one can show up. A request that was seen is not yet an answer that was handled, so
    // tests that need the new place wait for it separately.
    void settle(std::size_t expectedLookups) {
        pf::RunLoop::main().runUntil([&] { return lookups() >= expectedLookups; });
        pf::RunLoop::main().runUntilIdle();
    }
    bool open(const std::string& link) {
        auto url = pf::URL::parse(link);
        EXPECT_TRUE(url) << link;
        // An empty answer from openURL counts as no, and so does a link that does not parse, which
        // is also reported as a failure.
        return url && delegate_->openURL(application_, *url, {}).value_or(false);
    }
    static std::string locationLink(const char* scheme, const pf::Dictionary& location) {
        std::string json = pf::JSON::write(pf::Value(location)).value_or("");
        std::string base64 = vbase::NewBase64Encode(
            std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()), false);
        // Base64 can contain '+', '/' and '=', which have meanings of their own in a query, so the
        // text is percent-encoded as well.
        return std::string(scheme) + "://?location=" + pf::URL::percentEncode(base64);
    }
    static pf::Dictionary frankfurt() { return shelltest::place(2925533, "Frankfurt", 50.11, 8.68)->asDict(); }

    // delegate_ comes last and is therefore released first, while the application, the fakes and
    // the server still exist.
    testsupport::TestEnvironment env_;
    FixtureServer server_;
    shelltest::AppFakes fakes_;
    Application application_;
    std::shared_ptr<app::AppDelegate> delegate_;
};

}  // namespace

TEST_F(LinkRouterTest, FullLocationLinksOpenTheWeatherTabUnderBothSchemes) {
    for (const char* scheme : {"veltrano", "veltranofree"}) {
        // Each round starts from Berlin on tab 2; otherwise the second scheme would pass on what
        // the first one had done.
        store().setCityObject(shelltest::place(18228265, "Berlin", 52.52, 13.4));
        delegate_->tabBarController()->setSelectedIndex(2);
        EXPECT_TRUE(open(locationLink(scheme, frankfurt()))) << scheme;
        EXPECT_EQ(currentUid(), 2925533) << scheme;
        EXPECT_EQ(delegate_->tabBarController()->selectedIndex(), 0u) << scheme;
        EXPECT_FALSE(store().smartFavoriteActive());
    }
}

TEST_F(LinkRouterTest, BrokenOrInvalidLocationLinksAnswerYesAndChangeNothing) {
    pf::Dictionary invalid = frankfurt();
    // The uid 0 makes an otherwise complete location invalid.
    invalid["uid"] = pf::Value(0);
    pf::Dictionary wrongType = frankfurt();
    wrongType["name"] = pf::Value(pf::Array{});
    // Each link fails at a different step: text that is not Base64, Base64 that is not JSON, JSON
    // that is not a dictionary, a bad uid, a name of the wrong type, and sheer length.
    const std::string links[] = {
        "veltrano://?location=not*base64!",
        "veltrano://?location=" + pf::URL::percentEncode("bm90IGpzb24="),  // "not json"
        "veltrano://?location=" + pf::URL::percentEncode("WzEsMl0="),      // a list, [1,2]
        locationLink("veltrano", invalid),
        locationLink("veltranofree", wrongType),
        "veltrano://?location=" + std::string(9000, 'A'),
    };
    for (const auto& link : links) {
        delegate_->tabBarController()->setSelectedIndex(2);
        bool answer = open(link);
        // The expectation follows the constant: a link over the limit is answered no, the others
        // yes although they change nothing.
        EXPECT_EQ(answer, link.size() <= LinkRouter::kMaximumLinkLength) << link.substr(0, 60);
        // 18228265 is the place the store has had since the launch.
        EXPECT_EQ(currentUid(), 18228265) << link.substr(0, 60);
        EXPECT_EQ(delegate_->tabBarController()->selectedIndex(), 2u) << link.substr(0, 60);
    }
}

TEST_F(LinkRouterTest, IdentifierLinksLookUpEachIdentifierAndAnswerNo) {
    // "abc" is no number and is looked up as 0, which the server refuses, so just 123 can become
    // the current place. The answer is no because the lookups are still to come.
    EXPECT_FALSE(open("veltranofree://?locationid=abc&locationid=123"));
    settle(2);
    pf::RunLoop::main().runUntil([&] { return currentUid() == 123; });
    // Both go out at once, so the server may see them in either order.
    auto ids = lookedUp();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"0", "123"}));
    EXPECT_EQ(currentUid(), 123);
}

// The server answers identifier 0 with 404: the link's place cannot be had, and the user is told
// so as of any search that failed, instead of the link doing nothing at all.
TEST_F(LinkRouterTest, AFailedLookupIsToldAsAFailedSearchAndChangesNothing) {
    for (const char* link : {"veltrano://?locationid=0", "https://www.veltrano.example/weather/?city=0"}) {
        SCOPED_TRACE(link);
        EXPECT_FALSE(open(link));
        const auto presented = [&] {
            return dynamic_cast<pf::ui::AlertController*>(delegate_->rootViewController()->presentedViewController());
        };
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return presented() != nullptr; }));
        // rfind with position 0 can match at the start alone, which makes this a test for the
        // prefix; the error's own text follows it.
        EXPECT_EQ(presented()->message().rfind("The search could not be completed. ", 0), 0u) << presented()->message();
        EXPECT_EQ(currentUid(), 18228265);
        // The alert is closed so that the second link has to bring up its own.
        delegate_->rootViewController()->dismissViewController(false);
        pf::RunLoop::main().runUntilIdle();
    }
}

TEST_F(LinkRouterTest, NoMoreThanFourLookupsPerLink) {
    EXPECT_FALSE(open("veltrano://?locationid=1&locationid=2&locationid=3&locationid=4&locationid=5"));
    // Five identifiers, one more than a link may have looked up. settle() returns after the fourth
    // and drains the loop, which gives a fifth request the chance to appear.
    settle(4);
    EXPECT_EQ(lookups(), 4u);
}

TEST_F(LinkRouterTest, WidgetLinksByPrefixAndCityWebLinks) {
    delegate_->tabBarController()->setSelectedIndex(2);
    // No widget has this exact name, so it is the start of the host that decides.
    EXPECT_TRUE(open("veltrano://widgetsomething"));
    EXPECT_EQ(delegate_->tabBarController()->selectedIndex(), 0u);

    delegate_->tabBarController()->setSelectedIndex(3);
    // The identifier ends at the '&', so 456 is looked up and not "456&x=1".
    EXPECT_FALSE(open("https://www.veltrano.example/wetter?city=456&x=1"));
    settle(1);
    pf::RunLoop::main().runUntil([&] { return currentUid() == 456; });
    EXPECT_EQ(currentUid(), 456);
    // Unlike the widget link above, a city link changes the place and leaves the tab alone.
    EXPECT_EQ(delegate_->tabBarController()->selectedIndex(), 3u);
}

TEST_F(LinkRouterTest, ActivitiesAndTheirWillContinueAnswers) {
    EXPECT_TRUE(LinkRouter::willContinueUserActivityWithType("de.orvenna.veltrano.obs"));
    EXPECT_TRUE(LinkRouter::willContinueUserActivityWithType("de.orvenna.veltrano.favorites"));
    EXPECT_TRUE(LinkRouter::willContinueUserActivityWithType(LinkRouter::kSearchableItemActionType));
    EXPECT_FALSE(LinkRouter::willContinueUserActivityWithType("other"));

    pf::ui::UserActivity obs("de.orvenna.veltrano.obs");
    // The activity carries the same dictionary that a location link carries encoded.
    obs.setUserInfo({{"location", pf::Value(frankfurt())}});
    delegate_->tabBarController()->setSelectedIndex(2);
    EXPECT_TRUE(LinkRouter::continueUserActivity(*delegate_, obs));
    EXPECT_EQ(currentUid(), 2925533);
    EXPECT_EQ(delegate_->tabBarController()->selectedIndex(), 0u);

    pf::ui::UserActivity favorites("de.orvenna.veltrano.favorites");
    EXPECT_TRUE(LinkRouter::continueUserActivity(*delegate_, favorites));
    EXPECT_EQ(delegate_->tabBarController()->selectedIndex(), 1u);

    // A search result: the favourite with the identifier its index item carries, or nothing.
    const pf::Dictionary kassel = shelltest::place(777, "Kassel", 51.3, 9.5)->asDict();
    store().favoritesManager().setFavorites({pf::Value(kassel)});
    // The identifier comes from the code that builds the index item, so the test does not depend
    // on its format.
    const std::string indexed = app::FavoritesManager::searchableItemForFavorite(kassel).value().uniqueIdentifier;
    pf::ui::UserActivity found(LinkRouter::kSearchableItemActionType);
    found.setUserInfo({{LinkRouter::kSearchableItemActivityIdentifier, pf::Value(indexed)}});
    EXPECT_TRUE(LinkRouter::continueUserActivity(*delegate_, found));
    EXPECT_EQ(currentUid(), 777);
    pf::ui::UserActivity missing(LinkRouter::kSearchableItemActionType);
    // No favourite has this identifier, so the activity is refused and Kassel stays the current
    // place.
    missing.setUserInfo({{LinkRouter::kSearchableItemActivityIdentifier, pf::Value("778")}});
    EXPECT_FALSE(LinkRouter::continueUserActivity(*delegate_, missing));
    EXPECT_EQ(currentUid(), 777);

    // The city parameter is found behind another one; without it there is no identifier at all.
    EXPECT_EQ(LinkRouter::extractUniqueIdentifierFromURL(*pf::URL::parse("https://x.example/?a=1&city=12")),
              std::optional<std::string>("12"));
    EXPECT_FALSE(LinkRouter::extractUniqueIdentifierFromURL(*pf::URL::parse("https://x.example/?a=1")));
}

TEST_F(LinkRouterTest, QuickActionsSelectTheirTabs) {
    struct Case {
        const char* type;
        bool known;
        std::size_t tab;
    } cases[] = {{"de.orvenna.weather", true, 0}, {"de.orvenna.openfavorites", true, 1}, {"de.orvenna.maps", true, 2},
                 {"de.orvenna.other", false, 3}};
    for (const auto& c : cases) {
        // None of the known actions leads to tab 3, so a known one must visibly move the selection
        // and the unknown one must leave it.
        delegate_->tabBarController()->setSelectedIndex(3);
        // Stays empty if the handler is never called, which a plain false would hide. It is
        // checked without running the loop, so the answer has to come before the call returns.
        std::optional<bool> answer;
        pf::ui::ShortcutItem item;
        item.type = c.type;
        delegate_->performActionForShortcutItem(application_, item, [&](bool ok) { answer = ok; });
        EXPECT_EQ(answer, c.known) << c.type;
        EXPECT_EQ(delegate_->tabBarController()->selectedIndex(), c.tab) << c.type;
    }
}
