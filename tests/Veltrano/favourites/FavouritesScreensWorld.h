#pragma once

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/wind/favourites/WindThemeFavoriteCell.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/controller/NavigationController.h"
#include "tests/Veltrano/forecast/ForecastPhone.h"
#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/FeedServer.h"

namespace favtest {

// One place of a scripted search answer.
struct Listed {
    std::int64_t uid;
    std::string name;
    std::string province = "Brandenburg";
    double latitude = 52.4;
    double longitude = 13.06;
};

// A search answer with `cities` and `pois`, as the search server writes it.
inline std::string searchAnswer(const std::vector<Listed>& cities, const std::vector<Listed>& pois = {}) {
    const auto attributes = [](const Listed& p) {
        return " id=\"" + std::to_string(p.uid) + "\" country=\"49\" name=\"" + p.name + "\" province-name=\"" +
               p.province + "\" country-name=\"Germany\" timezone=\"Europe/Berlin\" latitude=\"" +
               std::to_string(p.latitude) + "\" longitude=\"" + std::to_string(p.longitude) + "\"";
    };
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><search><cities>";
    for (const auto& c : cities) body += "<city city=\"7\"" + attributes(c) + "/>";
    body += "</cities><pois>";
    for (const auto& p : pois) body += "<poi" + attributes(p) + "/>";
    return body + "</pois></search>";
}

// A sandbox on the virtual clock with a store whose consumer host is either the feed server or
// a scripted server, and the favourites screens registered.
class ScreensWorld {
public:
    explicit ScreensWorld(bool scripted = true) {
        scripted_.answer("/veltrano/SearchFeed.php", [this](const testsupport::FixtureServer::Request& request) {
            std::shared_future<void> gate;
            testsupport::FixtureServer::Answer answer{.body = searchAnswer({}), .contentType = "text/xml"};
            {
                std::lock_guard lock(mutex_);
                const auto found = answers_.find(request.query);
                if (found != answers_.end()) answer = found->second;
                if (const auto g = gates_.find(request.query); g != gates_.end()) gate = g->second;
            }
            if (gate.valid()) gate.wait_for(std::chrono::seconds(10));
            return answer;
        });
        auto context = fakes.context();
        context.makeFavoritesManager = {};
        context.settings.weatherHost = scripted ? scripted_.baseURL() : feed.baseURL();
        store = app::DataStore::create(std::move(context));
        pf::RunLoop::main().runUntilIdle();
        app::FavouritesScreens::registerInterface(store->context().settings, {app::WindThemeFavoriteCell::favouritesRow()});
        app::ShellAppearance::setupAppearance(nullptr);
    }
    ~ScreensWorld() {
        pf::ui::Appearance::shared().removeAllRules();
        pf::RunLoop::main().runUntilIdle();
    }

    // The answer to the request whose query is `query` exactly.
    void answer(const std::string& query, testsupport::FixtureServer::Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[query] = std::move(answer);
    }
    void answer(const std::string& query, const std::string& body) {
        answer(query, testsupport::FixtureServer::Answer{.body = body, .contentType = "text/xml"});
    }
    // Holds the answer to `query` until the promise is kept.
    std::shared_ptr<std::promise<void>> hold(const std::string& query) {
        auto promise = std::make_shared<std::promise<void>>();
        std::lock_guard lock(mutex_);
        gates_[query] = promise->get_future().share();
        return promise;
    }
    // The queries of the search requests the scripted server saw, in order.
    std::vector<std::string> searches() const {
        std::vector<std::string> found;
        for (const auto& r : scripted_.requests())
            if (r.path == "/veltrano/SearchFeed.php") found.push_back(r.query);
        return found;
    }
    static bool runUntil(const std::function<bool()>& done) { return pf::RunLoop::main().runUntil(done); }
    // The scripted server, for paths beside the search.
    testsupport::FixtureServer& scripted() { return scripted_; }

    testsupport::TestEnvironment env;
    tools::FeedServer feed;
    shelltest::Fakes fakes;
    std::shared_ptr<app::DataStore> store;

private:
    mutable std::mutex mutex_;
    std::map<std::string, testsupport::FixtureServer::Answer> answers_;
    std::map<std::string, std::shared_future<void>> gates_;
    // Declared after what its handler reads, so it stops (and its last request ends) before they go.
    testsupport::FixtureServer scripted_;
};

}  // namespace favtest

namespace favtest {

// The query of a name search for `text` as the location search sends it.
inline std::string nameQuery(const std::string& text) {
    return "search=" + pf::URL::percentEncode(text) + "&limit=20&lang=" + pf::Locale::current().identifier();
}

}  // namespace favtest
