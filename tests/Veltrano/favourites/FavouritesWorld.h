/*
 * Runs the real favourites manager against a scripted search server and records what its mirrors
 * hold when updates are announced. A test scripts answers by identifier, may hold one back, then
 * calls start(), which builds the store and drains the main run loop. The manager's lookups arrive
 * at the server's handler, which reads the scripted answers and gates under the mutex that the
 * test's own calls take. A recorder made before the change under test copies the cloud list, the
 * search index and the watch context as it handles each update notice.
 */
#pragma once

#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "Veltrano/favourites/FavoritesManager.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/SearchableIndexSimulator.h"
#include "platform/services/WatchSession.h"
#include "platform/services/WatchSimulator.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace favtest {

// A city answer of the location search for one identifier.
inline std::string cityAnswer(std::int64_t uid, const std::string& name, bool withCoordinates = true) {
    // The element is left open so that coordinates can still be appended; the return line closes
    // it. The name goes in unescaped, so a quote or ampersand in it would break the XML.
    std::string city = "<city id=\"" + std::to_string(uid) + "\" city=\"7\" country=\"49\" name=\"" + name +
                       "\" province-name=\"Brandenburg\" country-name=\"Germany\" timezone=\"Europe/Berlin\"";
    if (withCoordinates) city += " latitude=\"52.4\" longitude=\"13.06\"";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><search><cities>" + city + "/></cities></search>";
}

inline std::string noPlaces() { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><search><cities/><pois/></search>"; }

// Gives the value as it stands in the query, without percent-decoding. A missing parameter and one
// with no value both give an empty string.
inline std::string parameter(const std::string& query, const std::string& name) {
    const std::string key = name + "=";
    for (std::size_t at = 0; at < query.size();) {
        // Without a further '&', find gives npos and min cuts it to the query's length. For "lang"
        // in "lid=5&lang=en" the first pass ends at 5, the second runs from 6 to 13 and returns
        // the two characters at 11, "en".
        const std::size_t end = std::min(query.find('&', at), query.size());
        // The key is compared just where a parameter starts, so "id" does not match inside
        // "lid=5".
        if (query.compare(at, key.size(), key) == 0) return query.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return {};
}

// A complete favourite.
inline pf::Dictionary complete(std::int64_t uid, const std::string& name = "Place") {
    return shelltest::place(uid, name, 52.0, 13.0)->asDict();
}

// What the mirrors held when each OVFavoritesUpdated arrived.
struct Posted {
    bool hasUserInfo;
    pf::Dictionary userInfo;
    pf::Array cloud;
    std::vector<std::string> indexIds;
    pf::Value watchFavorites;
};

class UpdateRecorder {
public:
    // The handler captures this, so a recorder has to stay where it was built. The mirrors are
    // read inside the handler, so changes after the notice do not alter what was recorded.
    UpdateRecorder()
        : token_(pf::NotificationCenter::defaultCenter().addObserver(
              app::OVFavoritesUpdated, nullptr, [this](const pf::Notification& n) {
                  Posted p{!n.userInfo.empty(), n.userInfo, cloud(), indexIds(), watchFavorites()};
                  posts.push_back(std::move(p));
              })) {}
    static pf::Array cloud() { return pf::KeyValueStore::defaultStore().arrayForKey("favorites").value_or(pf::Array{}); }
    static std::vector<std::string> indexIds() {
        std::vector<std::string> ids;
        for (const auto& item : pf::SearchableIndexSimulator().items()) ids.push_back(item.uniqueIdentifier);
        return ids;
    }
    static pf::Value watchFavorites() {
        const auto context = pf::WatchSession::defaultSession().applicationContext();
        const pf::Value* list = pf::find(context, "favorites");
        // With no "favorites" entry in the context a default Value comes back, which keeps a list
        // that was not sent apart from one sent empty.
        return list ? *list : pf::Value();
    }
    std::vector<Posted> posts;

private:
    // Declared after posts, so the list exists before the observer is registered and outlasts the
    // token.
    pf::NotificationToken token_;
};

// A sandbox with the real manager inside a store whose search host is a fixture server that
// answers identifier lookups from `places` (uid → body; a missing uid: no place).
class FavouritesWorld {
public:
    FavouritesWorld() {
        server.answer("/veltrano/SearchFeed.php", [this](const testsupport::FixtureServer::Request& request) {
            const std::string lid = parameter(request.query, "lid");
            std::shared_future<void> gate;
            testsupport::FixtureServer::Answer answer{.body = noPlaces(), .contentType = "text/xml"};
            {
                // The lock covers just the copying of gate and answer. Waiting under it would
                // block place() and hold() for as long as an answer is held.
                std::lock_guard lock(mutex);
                if (auto g = gates.find(lid); g != gates.end()) gate = g->second;
                if (auto a = answers.find(lid); a != answers.end()) answer = a->second;
            }
            // The wait is bounded, so a promise that a test leaves unkept delays the answer by
            // five seconds instead of hanging the server.
            if (gate.valid()) gate.wait_for(std::chrono::seconds(5));
            return answer;
        });
        watch.setSupported(true);
        watch.setPaired(true);
        watch.setWatchAppInstalled(true);
    }
    // Work still queued on the main loop runs here, while the members it may use exist.
    ~FavouritesWorld() { pf::RunLoop::main().runUntilIdle(); }

    app::FavoritesManager& start(const std::string& host = {}) {
        auto context = fakes.context();
        // Emptying the factory that came with the fakes leaves the store to make the real manager.
        context.makeFavoritesManager = {};
        context.settings.weatherHost = host.empty() ? server.baseURL() : host;
        store = app::DataStore::create(std::move(context));
        // Work queued during creation is done before the caller gets the manager. The reference is
        // good while the store lives, and a second start() replaces the store.
        pf::RunLoop::main().runUntilIdle();
        return store->favoritesManager();
    }
    void place(std::int64_t uid, testsupport::FixtureServer::Answer answer) {
        std::lock_guard lock(mutex);
        answers[std::to_string(uid)] = std::move(answer);
    }
    // Holds the answer for `uid` until the promise is kept.
    std::shared_ptr<std::promise<void>> hold(std::int64_t uid) {
        // A shared future stays ready once the promise is kept, so later lookups of the same uid
        // pass at once until hold() sets a new gate.
        auto promise = std::make_shared<std::promise<void>>();
        std::lock_guard lock(mutex);
        gates[std::to_string(uid)] = promise->get_future().share();
        return promise;
    }
    std::size_t lookups() const {
        std::size_t count = 0;
        // The comparison adds 1 or 0. Searches of other kinds on this path would count too, since
        // lid is not looked at.
        for (const auto& r : server.requests()) count += r.path == "/veltrano/SearchFeed.php";
        return count;
    }

    testsupport::TestEnvironment env;
    testsupport::FixtureServer server;
    pf::WatchSimulator watch;
    shelltest::Fakes fakes;
    std::shared_ptr<app::DataStore> store;
    std::mutex mutex;
    std::map<std::string, testsupport::FixtureServer::Answer> answers;
    std::map<std::string, std::shared_future<void>> gates;
};

}  // namespace favtest
