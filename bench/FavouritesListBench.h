#pragma once

// What both favourites list benchmarks share: the places and their stored observations, the
// central store holding them as favourites, the bare observation reads and a list shown in a
// window of its own.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/favourites/list/OVFavoritesViewController.h"
#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/shell/store/AppSettings.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/favourites/WindThemeFavoriteCell.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/BareScreen.h"
#include "bench/ScreenBench.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/view/Screen.h"

namespace favouritesbench {

namespace fs = std::filesystem;

constexpr int kFavourites = 30;
constexpr std::int64_t kFirstUid = 2900000;

// Place `index` of the lists: 0 is "My Location", 1 to kFavourites the favourites.
inline std::shared_ptr<vbase::LocationResult> place(int index) {
    auto location = weatherbench::locationOf(kFirstUid + index);
    location->setName("Ortschaft " + std::to_string(index));
    location->setProvinceName(index % 2 ? std::string("Brandenburg") : std::string());
    location->setCountryName(std::string("Germany"));
    location->setCountry(49);
    return location;
}

// A sandbox with the observations of places `first` to kFavourites stored through the shared
// service; `showFavourites` then gives the central store the favourites.
struct StoredPlaces : screenbench::Sandbox {
    std::shared_ptr<app::DataStore> store;
    std::vector<std::int64_t> uids;

    StoredPlaces(const std::string& name, int first) : Sandbox(name) {
        pf::Environment::current().setMainBundleIdentifier("de.orvenna.veltrano");
        auto& service = vbase::WeatherService::sharedManager();
        for (int i = first; i <= kFavourites; ++i) {
            const std::int64_t uid = kFirstUid + i;
            const std::string text = weatherbench::feedText(uid);
            weatherbench::importAndWait(service, pf::Data(text.begin(), text.end()), place(i));
            uids.push_back(uid);
        }
        pf::RunLoop::main().runUntilIdle();
    }

    // The central store made, with `smartFavourite` as "My Location" where there is one (no such
    // row where there is none) and places 1 to kFavourites as the favourites, and the favourites
    // screens registered. No warning requests: the rows' badges stay hidden, as with warnings
    // turned off.
    void showFavourites(const std::shared_ptr<vbase::LocationResult>& smartFavourite) {
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.setBool(true, app::keys::kAlertsDisabled);
        defaults.setBool(smartFavourite != nullptr, app::keys::kEnableSmartFavorite);
        store = app::DataStore::create({});
        if (smartFavourite) store->setSmartFavorite(smartFavourite);
        pf::Array favourites;
        for (int i = 1; i <= kFavourites; ++i) favourites.push_back(place(i)->asDict());
        store->favoritesManager().setFavorites(favourites);
        pf::RunLoop::main().runUntilIdle();
        app::FavouritesScreens::registerInterface(app::AppSettings{}, {app::WindThemeFavoriteCell::favouritesRow()});
    }

    // The shared service's store file, which the bare side reads.
    fs::path storeFile() const {
        for (const auto& entry : fs::recursive_directory_iterator(sandbox))
            if (entry.path().filename() == "CDmeteo4.sqlite") return entry.path();
        return {};
    }
};

// The newest observations of each place, as plain queries, each a whole row as ours makes a
// whole record.
class BareObservations {
public:
    explicit BareObservations(const fs::path& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db_, "SELECT * FROM WSObs WHERE uid = ? ORDER BY date DESC LIMIT 5", -1, &obs_, nullptr);
    }
    ~BareObservations() {
        sqlite3_finalize(obs_);
        sqlite3_close(db_);
    }
    BareObservations(const BareObservations&) = delete;
    BareObservations& operator=(const BareObservations&) = delete;

    int run(const std::vector<std::int64_t>& uids) {
        int rows = 0;
        for (const std::int64_t uid : uids) {
            sqlite3_reset(obs_);
            sqlite3_bind_int64(obs_, 1, uid);
            while (sqlite3_step(obs_) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(obs_); ++c) benchmark::DoNotOptimize(sqlite3_column_double(obs_, c));
                ++rows;
            }
        }
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* obs_ = nullptr;
};

// A new list shown in a window, its rows read and laid out.
struct ShownList : screenbench::ShownScreen<app::OVFavoritesViewController> {
    explicit ShownList(const std::shared_ptr<pf::ui::Screen>& screen)
        : ShownScreen(app::FavouritesScreens::kStoryboard, app::FavouritesScreens::kFavoritesIdentifier, screen) {
        window->setRootViewController(std::make_shared<pf::ui::NavigationController>(controller));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
};

// What a new list shows, with the pictures that a second list shows again marked shared (ours
// keeps their converted pixels); `look` reads the first list before it goes.
template <typename Look>
std::vector<barescreen::Item> gatherList(const std::shared_ptr<pf::ui::Screen>& screen, const Look& look) {
    std::vector<barescreen::Item> items;
    {
        const ShownList shown(screen);
        items = barescreen::gather(*shown.window);
        look(*shown.controller);
    }
    const ShownList again(screen);
    barescreen::markSharedPictures(items, barescreen::gather(*again.window));
    return items;
}

// The timed iterations: each makes a new list (every read and every row the first) and takes its
// snapshot, the bare side reading the observations of `uids` and drawing `items` in the same
// iteration. Answers the observations the bare side read.
inline int renderLists(benchmark::State& state, screenbench::FirstRender& render, const std::vector<barescreen::Item>& items,
                       const std::shared_ptr<pf::ui::Screen>& screen, BareObservations& bare,
                       const std::vector<std::int64_t>& uids) {
    if (vbase::WeatherService::sharedManager().pendingDownloadsCount() != 0)
        state.SkipWithError("the rows asked for downloads: the stored observations were not fresh");
    int bareRows = 0;
    for (auto _ : state) {
        const auto reads = [&] { bareRows = bare.run(uids); };
        render.iteration(state, items, reads, [&] { return std::make_unique<ShownList>(screen); });
    }
    return bareRows;
}

}  // namespace favouritesbench
