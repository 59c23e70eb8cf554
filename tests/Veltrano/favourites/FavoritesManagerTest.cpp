/*
 * Exercises the favourites list together with the places that mirror it: the cloud store, the
 * search index, the watch and the update notice. A test starts the manager through its world,
 * changes the list and reads the result from the manager and from UpdateRecorder, whose posts hold
 * the mirrors as they stood when a notice arrived. A fixture server answers place lookups, so
 * incomplete entries and the user's own position can be resolved. Lookups and index rebuilds
 * finish on later turns of the main loop, which the tests therefore run until a condition holds.
 */
#include <gtest/gtest.h>

#include "tests/Veltrano/favourites/FavouritesWorld.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Locale.h"
#include "platform/services/KeyValueStoreSimulator.h"
#include "platform/services/SearchableIndex.h"
#include "tests/support/WorkDone.h"

using app::FavoritesManager;
using favtest::complete;
using favtest::UpdateRecorder;
using testsupport::FixtureServer;

namespace {

// Reduces a list to its uids so that order and duplicates can be compared at a glance. An entry
// that is no dictionary, or whose uid is missing or has no integer value, shows up as -1 instead
// of being skipped, so the result is as long as the list.
std::vector<std::int64_t> uids(const pf::Array& list) {
    std::vector<std::int64_t> found;
    for (const auto& entry : list) {
        const pf::Value* uid = entry.dictionary() ? pf::find(*entry.dictionary(), "uid") : nullptr;
        found.push_back(uid && uid->integerValue() ? *uid->integerValue() : -1);
    }
    return found;
}

// Takes the dictionary by value, so the caller's copy stays whole and calls can be nested.
pf::Dictionary without(pf::Dictionary dict, const char* key) {
    dict.erase(key);
    return dict;
}

// Uses insert_or_assign because a plain insert would leave an existing key, such as the uid from
// complete(), at its old value.
pf::Dictionary with(pf::Dictionary dict, const char* key, pf::Value value) {
    dict.insert_or_assign(key, std::move(value));
    return dict;
}

// Finds a part of a line rather than a whole one, so the caller need not know the rest of the
// message.
bool logged(const std::string& part) {
    for (const auto& line : pf::CrashReporter::shared().lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

class FavoritesManagerTest : public ::testing::Test {
protected:
    favtest::FavouritesWorld world;
};

}  // namespace

// When both sides have a uid, it alone decides, even if city and country agree. City and country
// count only when a uid is absent on one side, and then both must be present and equal: two
// entries that both lack the city are not the same place. A uid of 5.0 equals 5, but the text "5"
// does not.
TEST_F(FavoritesManagerTest, IdentityByUidElseByCityAndCountry) {
    const pf::Dictionary byCity{{"city", 7}, {"country", 49}, {"name", "Potsdam"}};
    struct Case {
        const char* what;
        pf::Dictionary listed;
        pf::Dictionary asked;
        bool same;
    } cases[] = {
        {"equal uids, other fields differ", complete(5, "A"), with(complete(5, "B"), "city", 99), true},
        {"uid as whole real", complete(5), with(complete(1), "uid", 5.0), true},
        {"other uid, same city and country", with(complete(5), "city", 7), with(complete(6), "city", 7), false},
        {"no uid asked, same city and country", with(complete(5), "city", 7), byCity, true},
        {"no uid listed, same city and country", byCity, with(complete(6), "city", 7), true},
        {"same city, other country", byCity, with(byCity, "country", 48), false},
        {"city missing on both", without(byCity, "city"), without(byCity, "city"), false},
        {"text uid never matches", with(complete(5), "uid", "5"), complete(5), false},
    };
    for (const auto& c : cases) EXPECT_EQ(FavoritesManager::isSamePlace(c.listed, c.asked), c.same) << c.what;

    auto& manager = world.start();
    manager.setFavorites({});
    EXPECT_EQ(manager.indexOfFavorite(complete(5)), std::nullopt) << "empty list";
    // The list holds uids 1, 5 and 5, so the search for 5 must stop at index 1. It also shows that
    // setFavorites keeps duplicates, which addFavorite would refuse.
    manager.setFavorites({pf::Value(with(complete(1), "city", 7)), pf::Value(complete(5)), pf::Value(complete(5, "again"))});
    EXPECT_EQ(manager.indexOfFavorite(complete(5)), std::optional<std::size_t>(1)) << "the first match";
    UpdateRecorder recorder;
    // byCity has no uid, so it is compared by city 7 and country and meets the entry with uid 1.
    // Nothing is added and no notice is sent.
    manager.addFavorite(byCity);
    EXPECT_TRUE(recorder.posts.empty()) << "no uid, same city and country as a listed entry with one";
    manager.addFavorite(with(complete(6), "city", 7));
    EXPECT_EQ(uids(manager.favorites()), (std::vector<std::int64_t>{1, 5, 5, 6})) << "another uid is another place";
}

// The recorder is created after setFavorites, so the posts it collects come from the two adds. The
// second add carries uid 2 again and is dropped despite its other name and city, which leaves one
// post.
TEST_F(FavoritesManagerTest, AddMirrorsInOrderAndIgnoresTheSamePlace) {
    auto& manager = world.start();
    manager.setFavorites({pf::Value(complete(1, "Berlin"))});
    UpdateRecorder recorder;
    manager.addFavorite(complete(2, "Potsdam"));
    manager.addFavorite(with(complete(2, "Other name"), "city", 5));  // the same uid
    ASSERT_EQ(recorder.posts.size(), 1u);
    const auto& post = recorder.posts[0];
    EXPECT_EQ(post.userInfo.at(app::OVFavoriteActionKey), pf::Value(app::OVFavoriteAdded));
    EXPECT_EQ(post.userInfo.at(app::OVFavoriteKey), pf::Value(complete(2, "Potsdam")));
    // Cloud and index before the notice, the watch after it.
    EXPECT_EQ(uids(post.cloud), (std::vector<std::int64_t>{1, 2}));
    EXPECT_NE(std::find(post.indexIds.begin(), post.indexIds.end(), "2"), post.indexIds.end());
    // At the moment of the notice the watch must not yet have the new list. If it holds no list at
    // all, an empty array stands in for it; the next check reads the watch again after the add has
    // returned.
    EXPECT_NE(uids(post.watchFavorites.array() ? *post.watchFavorites.array() : pf::Array{}),
              (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(uids(*UpdateRecorder::watchFavorites().array()), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(uids(manager.favorites()), (std::vector<std::int64_t>{1, 2}));
}

// The target of a move is an index in the list after the entry was taken out. Moving 1 to 4 takes
// uid 2 out of 1, 2, 3, 4, 5, leaves 1, 3, 4, 5 and puts it back at index 4, the end. A move onto
// its own index still sends a notice, while a target equal to the length does nothing.
TEST_F(FavoritesManagerTest, DeleteAndMoveMirrorWithTheirUserInfo) {
    auto& manager = world.start();
    pf::Array five;
    for (std::int64_t uid = 1; uid <= 5; ++uid) five.push_back(pf::Value(complete(uid)));
    struct Case {
        std::size_t from, to;
        std::vector<std::int64_t> after;
    } moves[] = {{1, 4, {1, 3, 4, 5, 2}}, {4, 0, {5, 1, 2, 3, 4}}, {2, 2, {1, 2, 3, 4, 5}}, {0, 5, {1, 2, 3, 4, 5}}};
    for (const auto& c : moves) {
        // The list is set anew for each move, so a case does not start from the order the one
        // before it left.
        manager.setFavorites(five);
        UpdateRecorder recorder;
        manager.moveFavoriteFromIndex(c.from, c.to);
        EXPECT_EQ(uids(manager.favorites()), c.after) << c.from << "→" << c.to;
        const bool inRange = c.to < 5;
        ASSERT_EQ(recorder.posts.size(), inRange ? 1u : 0u) << c.from << "→" << c.to;
        if (!inRange) continue;
        EXPECT_EQ(recorder.posts[0].userInfo, (pf::Dictionary{{app::OVFavoriteActionKey, app::OVFavoriteMoved}}));
        EXPECT_EQ(uids(recorder.posts[0].cloud), c.after);
    }

    manager.setFavorites(five);
    // The index is filled asynchronously. Without waiting for all five ids, the check that
    // deletion leaves 1, 3, 4 and 5 could run against a half-built index.
    manager.indexFavoritesForCoreSpotlight();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([] { return UpdateRecorder::indexIds().size() == 5; }, 5));
    UpdateRecorder recorder;
    manager.deleteFavoriteAtIndex(5);
    EXPECT_TRUE(recorder.posts.empty()) << "index equal to the length";
    // Index 1 holds uid 2, which is the entry the first notice has to name.
    manager.deleteFavoriteAtIndex(1);
    // Not listed: the list stays, every mirror still runs and the notice names the argument.
    manager.deleteFavorite(complete(9));
    ASSERT_EQ(recorder.posts.size(), 2u);
    EXPECT_EQ(recorder.posts[0].userInfo.at(app::OVFavoriteActionKey), pf::Value(app::OVFavoriteDeleted));
    EXPECT_EQ(recorder.posts[0].userInfo.at(app::OVFavoriteKey), pf::Value(complete(2)));
    EXPECT_EQ(uids(recorder.posts[0].cloud), (std::vector<std::int64_t>{1, 3, 4, 5}));
    EXPECT_EQ(recorder.posts[0].indexIds, (std::vector<std::string>{"1", "3", "4", "5"}));
    EXPECT_EQ(recorder.posts[1].userInfo.at(app::OVFavoriteKey), pf::Value(complete(9)));
    EXPECT_EQ(uids(manager.favorites()), (std::vector<std::int64_t>{1, 3, 4, 5}));
}

// Index items are keyed by uid, so two entries with uid 3 share one item. Deletion compares whole
// dictionaries: removing "old name" leaves "new name" in the list, and the shared item may go only
// when no listed entry uses the uid any more.
TEST_F(FavoritesManagerTest, DeletingOneOfTwoEqualUidsKeepsTheIndexItem) {
    auto& manager = world.start();
    manager.setFavorites({pf::Value(complete(3, "old name")), pf::Value(complete(3, "new name"))});
    manager.indexFavoritesForCoreSpotlight();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([] { return UpdateRecorder::indexIds().size() == 1; }, 5));
    manager.deleteFavorite(complete(3, "old name"));
    EXPECT_EQ(UpdateRecorder::indexIds(), (std::vector<std::string>{"3"})) << "still listed under that uid";
    manager.deleteFavorite(complete(3, "new name"));
    EXPECT_TRUE(UpdateRecorder::indexIds().empty());
    // Deleting removes every equal dictionary at once.
    manager.setFavorites({pf::Value(complete(4)), pf::Value(complete(4))});
    manager.deleteFavorite(complete(4));
    EXPECT_TRUE(manager.favorites().empty());
}

// An entry can stay only if it is a dictionary with a non-zero whole uid that fits 64 bits. Zero,
// a missing uid, text, 4.5, infinity and 1e19 (the limit is about 9.2e18) all fail this. Duplicate
// uids are kept, and an empty name or province counts as present, so uid 8 stays and needs no
// lookup.
TEST_F(FavoritesManagerTest, CleanUpRemovesUnusableEntriesAtOnceAndAnnouncesOnALaterTurn) {
    auto& manager = world.start();
    const pf::Array list{pf::Value(with(complete(1), "uid", 0)),
                         pf::Value(without(complete(2), "uid")),
                         pf::Value(with(complete(3), "uid", "3")),
                         pf::Value(with(complete(4), "uid", 4.5)),
                         pf::Value(with(complete(5), "uid", std::numeric_limits<double>::infinity())),
                         pf::Value(with(complete(6), "uid", 1e19)),
                         pf::Value("not a dictionary"),
                         pf::Value(complete(7)),
                         pf::Value(complete(7, "duplicate uid")),
                         pf::Value(with(with(complete(8), "province-name", ""), "name", ""))};
    // Registered before the list is set, so a notice sent too early, from inside setFavorites,
    // would be caught.
    UpdateRecorder recorder;
    manager.setFavorites(list);
    EXPECT_EQ(uids(manager.favorites()), (std::vector<std::int64_t>{7, 7, 8}));
    EXPECT_EQ(uids(UpdateRecorder::cloud()), (std::vector<std::int64_t>{7, 7, 8}));
    EXPECT_TRUE(recorder.posts.empty()) << "not from inside the clean-up";
    // The list and the cloud copy are already clean at this point; just the notice waits for the
    // loop to turn.
    pf::RunLoop::main().runUntilIdle();
    ASSERT_EQ(recorder.posts.size(), 1u);
    EXPECT_FALSE(recorder.posts[0].hasUserInfo);
    EXPECT_EQ(world.lookups(), 0u) << "unusable and complete entries are never looked up";
}

// What happens to an incomplete entry depends on the kind of answer. A place that was found
// replaces it, a proper answer without a usable place removes it, and a failure such as status 500
// or a refused connection leaves it unchanged, so being offline costs no favourite.
TEST_F(FavoritesManagerTest, CleanUpLooksIncompleteEntriesUpAndKeepsThemWhenTheLookupFails) {
    struct Case {
        const char* what;
        pf::Dictionary entry;
        std::optional<FixtureServer::Answer> answer;  // none: no place
        // Replaces the fixture server's address when set, which lets a case use one where the
        // lookup gets no answer.
        const char* host = nullptr;
        bool replaced = false;
        bool kept = true;
    };
    const Case cases[] = {
        {"no name, found", without(complete(11), "name"), FixtureServer::Answer{.body = favtest::cityAnswer(11, "Potsdam"), .contentType = "text/xml"}, nullptr, true},
        {"no province, found", without(complete(12), "province-name"), FixtureServer::Answer{.body = favtest::cityAnswer(12, "Potsdam"), .contentType = "text/xml"}, nullptr, true},
        {"no country, none", without(complete(13), "country"), std::nullopt, nullptr, false, false},
        {"no country name, server error", without(complete(14), "country-name"), FixtureServer::Answer{.status = 500, .body = "down"}},
        {"no server", without(complete(15), "name"), std::nullopt, "http://127.0.0.1:9"},
        // The search reads a city without coordinates as no place.
        {"found without coordinates", without(complete(16), "name"), FixtureServer::Answer{.body = favtest::cityAnswer(16, "Potsdam", false), .contentType = "text/xml"}, nullptr, false, false},
    };
    for (const auto& c : cases) {
        // Each case gets a world of its own, so places registered for one case do not answer the
        // lookups of the next.
        favtest::FavouritesWorld w;
        if (c.answer) w.place(c.entry.at("uid").integerValue().value(), *c.answer);
        auto& manager = w.start(c.host ? c.host : "");
        UpdateRecorder recorder;
        // The complete entry comes first and must survive each case, which puts the entry under
        // test at index 1.
        manager.setFavorites({pf::Value(complete(1)), pf::Value(c.entry)});
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !recorder.posts.empty(); }, 10)) << c.what;
        // The wait above ends with the first notice. Running the loop dry afterwards gives a
        // surplus second one the chance to arrive and fail the count.
        pf::RunLoop::main().runUntilIdle();
        ASSERT_EQ(recorder.posts.size(), 1u) << c.what;
        EXPECT_FALSE(recorder.posts[0].hasUserInfo) << c.what;
        const pf::Array after = manager.favorites();
        EXPECT_EQ(recorder.posts[0].cloud, after) << c.what;
        const std::int64_t uid = *c.entry.at("uid").integerValue();
        if (c.replaced) {
            ASSERT_EQ(after.size(), 2u) << c.what;
            EXPECT_EQ(after[1].dictionary()->at("name"), pf::Value("Potsdam")) << c.what;
            // The uid has to survive the replacement, since it is what identifies the favourite.
            EXPECT_EQ(after[1].dictionary()->at("uid"), pf::Value(uid)) << c.what;
        } else if (c.kept) {
            EXPECT_EQ(after, (pf::Array{pf::Value(complete(1)), pf::Value(c.entry)})) << c.what;
        } else {
            EXPECT_EQ(uids(after), (std::vector<std::int64_t>{1})) << c.what;
        }
    }
}

// Two lookups run at once and the first is held back, so the answers arrive in reverse order. Each
// answer goes into its own entry as it comes, but the notice has to wait for the last one
// outstanding, not for the last in the list.
TEST_F(FavoritesManagerTest, CleanUpAnnouncesOnceAfterEveryLookupAnsweredInAnyOrder) {
    world.place(21, {.body = favtest::cityAnswer(21, "First"), .contentType = "text/xml"});
    world.place(22, {.body = favtest::cityAnswer(22, "Second"), .contentType = "text/xml"});
    auto& manager = world.start();
    // The hold must be in place before setFavorites starts the lookups, or 21 could be answered
    // first.
    auto firstHeld = world.hold(21);
    UpdateRecorder recorder;
    manager.setFavorites({pf::Value(without(complete(21), "name")), pf::Value(without(complete(22), "name"))});
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return pf::find(*manager.favorites()[1].dictionary(), "name"); }, 10));
    EXPECT_EQ(manager.favorites()[1].dictionary()->at("name"), pf::Value("Second"));
    EXPECT_TRUE(recorder.posts.empty()) << "the last entry's answer came first: no mirror yet";
    // Lets the held answer for 21 go. It must land at index 0 although it came second, so the
    // cloud copy reads 21, 22.
    firstHeld->set_value();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !recorder.posts.empty(); }, 10));
    pf::RunLoop::main().runUntilIdle();
    ASSERT_EQ(recorder.posts.size(), 1u);
    EXPECT_EQ(uids(recorder.posts[0].cloud), (std::vector<std::int64_t>{21, 22}));
    EXPECT_EQ(recorder.posts[0].cloud[0].dictionary()->at("name"), pf::Value("First"));
}

// This variant works on the array it is given and looks nothing up, so an incomplete entry is
// dropped where setFavorites would ask the server. Of the four inputs only uid 4 remains: its
// country name is empty but present, while the others lack the key, have uid 0 or are no
// dictionary.
TEST_F(FavoritesManagerTest, CleanedCopyKeepsOnlyCompleteEntries) {
    auto& manager = world.start();
    manager.setFavorites({pf::Value(complete(1))});
    const pf::Array input{pf::Value(without(complete(2), "country-name")), pf::Value(with(complete(3), "uid", 0)),
                          pf::Value(with(complete(4), "country-name", "")), pf::Value(7)};
    EXPECT_EQ(uids(manager.cleanedFavoritesForArray(input)), (std::vector<std::int64_t>{4}));
    EXPECT_TRUE(manager.cleanedFavoritesForArray({pf::Value(without(complete(2), "country-name"))}).empty());
    EXPECT_EQ(uids(manager.favorites()), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(world.lookups(), 0u);
}

TEST_F(FavoritesManagerTest, SearchItemsCarryTheTableAndLocalisedKeywords) {
    auto& manager = world.start();
    const auto potsdam = shelltest::place(6, "Potsdam", 52.4, 13.06)->asDict();
    struct Case {
        const char* language;
        std::vector<std::string> keywords;
    } cases[] = {{"en", {"Weather", "Current", "Rain", "Temperature", "Potsdam"}},
                 {"de", {"Wetter", "Aktuell", "Regen", "Temperatur", "Potsdam"}}};
    for (const auto& c : cases) {
        // The language decides the four fixed keywords, and the place's name follows them
        // untranslated. Both settings are changed before the item is built, because the item takes
        // its texts at that time.
        pf::Environment::current().setPreferredLocalization(c.language);
        pf::Environment::current().setLocaleIdentifier(std::string(c.language) + "_DE");
        auto item = FavoritesManager::searchableItemForFavorite(potsdam);
        ASSERT_TRUE(item) << c.language;
        EXPECT_EQ(item->uniqueIdentifier, "6");
        EXPECT_EQ(item->domainIdentifier, "de.orvenna.veltrano.obs");
        const auto& set = item->attributeSet;
        EXPECT_EQ(set.contentType, pf::SearchableItemAttributeSet::kContentTypeData);
        EXPECT_EQ(set.title, std::optional<std::string>("Potsdam"));
        EXPECT_EQ(set.city, std::optional<std::string>("Potsdam"));
        EXPECT_EQ(set.country, std::optional<std::string>("Germany"));
        EXPECT_EQ(set.latitude, std::optional<double>(52.4));
        EXPECT_EQ(set.longitude, std::optional<double>(13.06));
        EXPECT_EQ(set.languages, (std::vector<std::string>{c.language}));
        EXPECT_EQ(set.publishers, (std::vector<std::string>{"Orvenna", "Veltrano"}));
        EXPECT_EQ(set.keywords, c.keywords) << c.language;
        EXPECT_EQ(set.relatedUniqueIdentifier, std::optional<std::string>("6"));
    }
    EXPECT_TRUE(FavoritesManager::searchableSetForFavorite(pf::Dictionary{{"uid", 9}, {"city", 1}})->keywords.empty())
        << "no name, no keywords";

    // The rebuild replaces the whole index, the newest of two quick ones winning; a failing
    // deletion indexes nothing.
    pf::SearchableIndexSimulator index;
    // Item 77 belongs to no favourite. It has to be gone after the rebuild, which shows that the
    // index is emptied first and not merely added to.
    pf::SearchableIndex::defaultSearchableIndex().indexSearchableItems({pf::SearchableItem{"77", "x", {}}});
    manager.setFavorites({pf::Value(complete(9))});
    manager.indexFavoritesForCoreSpotlight();
    // The list changes while the rebuild for uid 9 may still be under way. The wait asks for
    // exactly 1 and 2, so neither 77 nor 9 may remain in the end.
    manager.setFavorites({pf::Value(complete(1)), pf::Value(complete(2))});
    manager.indexFavoritesForCoreSpotlight();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([] { return UpdateRecorder::indexIds() == std::vector<std::string>{"1", "2"}; }, 5));
    manager.setFavorites({pf::Value(complete(3))});
    // Set up before the rebuild so that its first request, the deletion, is the one that fails.
    ASSERT_FALSE(index.failNextRequest(pf::Error("test", 1)));
    manager.indexFavoritesForCoreSpotlight();
    // The index is expected to stay as it was, so its content cannot tell when the attempt is
    // over; the log line does. Afterwards it still holds 1 and 2 although the list is now uid 3.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([] { return logged("nothing indexed"); }, 5));
    EXPECT_EQ(UpdateRecorder::indexIds(), (std::vector<std::string>{"1", "2"}));

    index.setIndexingAvailable(false);
    // With indexing unavailable no item is made, so callers must expect an empty result.
    EXPECT_FALSE(FavoritesManager::searchableItemForFavorite(potsdam));
    UpdateRecorder recorder;
    manager.addFavorite(complete(4));
    EXPECT_EQ(recorder.posts.size(), 1u) << "the other mirrors go on without an index";
}

// The smart favourite, uid 9, is not part of the list; it is put in front of it just for the
// watch. Switched on, the watch gets 9, 1, 2, and switched off 1, 2.
TEST_F(FavoritesManagerTest, WatchGetsTheSmartFavouriteFirstOnlyWhenPairedAndSwitchedOn) {
    auto& manager = world.start();
    manager.setFavorites({pf::Value(complete(1)), pf::Value(complete(2))});
    world.store->setSmartFavorite(shelltest::place(9, "Here", 52.1, 13.1));
    struct Case {
        const char* what;
        bool paired;
        bool smartOn;
        std::vector<std::int64_t> sent;  // empty: nothing sent
    } cases[] = {{"paired, switched on", true, true, {9, 1, 2}},
                 {"paired, switched off", true, false, {1, 2}},
                 {"not paired", false, true, {}}};
    for (const auto& c : cases) {
        world.watch.setPaired(c.paired);
        world.store->setSmartFavoriteEnabled(c.smartOn);
        // The context sent for an earlier case is still there, so "nothing sent" is shown by
        // comparing with this copy and not by looking for an empty context.
        const auto before = pf::WatchSession::defaultSession().applicationContext();
        manager.syncFavoritesToWatch();
        const pf::Value sent = UpdateRecorder::watchFavorites();
        if (c.sent.empty()) {
            EXPECT_EQ(pf::WatchSession::defaultSession().applicationContext(), before) << c.what;
            continue;
        }
        ASSERT_TRUE(sent.array()) << c.what;
        EXPECT_EQ(uids(*sent.array()), c.sent) << c.what;
        EXPECT_EQ(pf::WatchSession::defaultSession().applicationContext().size(), 1u) << "replaced whole";
    }
}

// The device's position leads to a request by coordinate, and the place in the answer becomes both
// the smart favourite and the store's own location. Without a position no request goes out.
TEST_F(FavoritesManagerTest, OwnPlaceIsLookedUpByCoordinateAndBecomesTheSmartFavourite) {
    world.server.answer("/veltrano/SearchFeed.php", [](const FixtureServer::Request&) {
        return FixtureServer::Answer{.body = favtest::cityAnswer(600, "Potsdam"), .contentType = "text/xml"};
    });
    auto& manager = world.start();
    const std::size_t before = world.server.requests().size();
    manager.updateMyLocation();
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(world.server.requests().size(), before) << "no fix, no request";

    shelltest::NoticeCounter changed(app::OVSmartFavoriteChangedNotification);
    shelltest::holdDeviceFix(pf::Location({52.3906, 13.0645}), world.env.clock());
    manager.updateMyLocation();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return changed.count > 0; }, 10));
    const auto requests = world.server.requests();
    // Longitude comes before latitude. 52.3906 appears as 52.390598 because that is its nearest
    // single-precision value printed with six decimals; 13.0645 comes out as 13.064500.
    EXPECT_EQ(requests.back().query, "next=13.064500,52.390598&limit=1&lang=" + pf::Locale::current().identifier());
    ASSERT_TRUE(world.store->smartFavorite());
    EXPECT_EQ(world.store->smartFavorite()->uid()->integerValue(), 600);
    EXPECT_EQ(world.store->myLocation(), world.store->smartFavorite());

    // An answer without a place changes nothing.
    world.server.answer("/veltrano/SearchFeed.php", [](const FixtureServer::Request&) {
        return FixtureServer::Answer{.body = favtest::noPlaces(), .contentType = "text/xml"};
    });
    const int changes = changed.count;
    const std::size_t asked = world.server.requests().size();
    // Passes a position in directly, so the device's held one plays no part.
    manager.getLocation(pf::Location({50, 10}));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return world.server.requests().size() > asked; }, 10));
    // The arrival of the request does not mean that its answer was handled. The pending work has
    // to finish first, or the checks for no change would pass too early.
    ASSERT_TRUE(testsupport::workDone()) << "the answer was read";
    EXPECT_EQ(changed.count, changes);
    EXPECT_EQ(world.store->smartFavorite()->uid()->integerValue(), 600);
}

// The cloud list is read during init, so it must be written before the manager is initialised. The
// entry with uid 0 is cleaned away on the way in, which leaves 31.
TEST_F(FavoritesManagerTest, StartUpTakesTheCloudListAndTheSettingsWin) {
    pf::KeyValueStore::defaultStore().setObject(
        pf::Value(pf::Array{pf::Value(complete(31)), pf::Value(with(complete(32), "uid", 0))}), "favorites");
    auto alone = std::make_shared<FavoritesManager>();
    alone->init({});
    EXPECT_EQ(uids(alone->favorites()), (std::vector<std::int64_t>{31})) << "taken from the cloud and cleaned";

    // The store's settings (here its current location) replace what the cloud gave.
    auto& manager = world.start();
    // Neither 31 nor 32 is left: the list from the settings replaces the cloud's and is not merged
    // with it.
    EXPECT_EQ(uids(manager.favorites()), (std::vector<std::int64_t>{18228265}));

    pf::KeyValueStore::defaultStore().setObject(pf::Value(pf::Array{}), "favorites");
    auto empty = std::make_shared<FavoritesManager>();
    empty->init({});
    EXPECT_TRUE(empty->favorites().empty());
    // Favourites handed out are copies.
    pf::Array copy = manager.favorites();
    copy.clear();
    // Clearing the copy must not reach the manager's own list.
    EXPECT_EQ(manager.favorites().size(), 1u);
}

// The name alone is 1024 * 1024 = 1,048,576 characters, which makes the second list too large to
// store. The add still succeeds locally, so list and cloud differ afterwards: 1, 2 against 1.
TEST_F(FavoritesManagerTest, ACloudWriteOverTheStoreLimitsLeavesTheListAndTheOldCopy) {
    auto& manager = world.start();
    manager.setFavorites({pf::Value(complete(1))});
    // Puts a known good list into the cloud first, so that the final check can tell a kept copy
    // from an emptied one.
    manager.syncFavoritesWithCloud();
    manager.addFavorite(with(complete(2), "name", std::string(1024 * 1024, 'x')));
    EXPECT_EQ(uids(manager.favorites()), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(uids(UpdateRecorder::cloud()), (std::vector<std::int64_t>{1})) << "refused by the store, nothing lost";
}
