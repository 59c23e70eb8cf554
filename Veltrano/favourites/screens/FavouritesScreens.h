#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf::ui {
class NibBuilder;
class TableViewCell;
}  // namespace pf::ui

namespace app {

struct AppSettings;

// Registers the favourites' storyboard scenes and nibs: the favourites list with its row, the
// add-city search, the pin map and the location detail.
class FavouritesScreens {
public:
    static constexpr const char* kStoryboard = "favorites";
    static constexpr const char* kAddCityIdentifier = "addCityViewController";
    static constexpr const char* kMapIdentifier = "mapViewController";
    static constexpr const char* kFavoritesIdentifier = "OVFavoritesViewController";

    // A row another look puts in the favourites list: the list dequeues it by `identifier` and
    // gives it `height`.
    struct LookRow {
        std::string identifier;
        std::function<std::shared_ptr<pf::ui::TableViewCell>(pf::ui::NibBuilder&)> make;
        double height = 0;
    };

    FavouritesScreens() = delete;
    static void registerInterface(const AppSettings& settings, std::vector<LookRow> rows);

private:
    static void registerMap();
    static void registerFavorites(std::vector<LookRow> rows);
};

}  // namespace app
