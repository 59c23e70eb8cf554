#pragma once

// What both favourites list benchmarks share: the bare observation reads and a list shown in a
// window of its own.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "Veltrano/favourites/list/OVFavoritesViewController.h"
#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace favouritesbench {

namespace fs = std::filesystem;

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
struct ShownList {
    std::shared_ptr<app::OVFavoritesViewController> list;
    std::shared_ptr<pf::ui::Window> window;

    explicit ShownList(const std::shared_ptr<pf::ui::Screen>& screen)
        : list(pf::ui::Storyboard::named(app::FavouritesScreens::kStoryboard)
                   ->instantiate<app::OVFavoritesViewController>(app::FavouritesScreens::kFavoritesIdentifier)),
          window(std::make_shared<pf::ui::Window>(screen)) {
        window->setRootViewController(std::make_shared<pf::ui::NavigationController>(list));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    ~ShownList() { window->setRootViewController(nullptr); }
    ShownList(const ShownList&) = delete;
    ShownList& operator=(const ShownList&) = delete;
};

}  // namespace favouritesbench
