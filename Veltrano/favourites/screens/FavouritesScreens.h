#pragma once

namespace app {

struct AppSettings;

// Registers the favourites' storyboard scenes and nibs: the add-city search and the location
// detail (and, as they arrive, the others of the storyboard "favorites").
class FavouritesScreens {
public:
    static constexpr const char* kStoryboard = "favorites";
    static constexpr const char* kAddCityIdentifier = "addCityViewController";
    static constexpr const char* kMapIdentifier = "mapViewController";

    FavouritesScreens() = delete;
    static void registerInterface(const AppSettings& settings);

private:
    static void registerMap();
};

}  // namespace app
