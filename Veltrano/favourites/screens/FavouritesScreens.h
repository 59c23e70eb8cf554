#pragma once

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

    FavouritesScreens() = delete;
    static void registerInterface(const AppSettings& settings);

private:
    static void registerMap();
    static void registerFavorites();
};

}  // namespace app
