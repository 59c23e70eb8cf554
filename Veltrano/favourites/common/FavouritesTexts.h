#pragma once

#include <string>

namespace app {

// The favourites screens' texts: their own table ("Favourites") first, then the application's.
class FavouritesTexts {
public:
    FavouritesTexts() = delete;
    static std::string localized(const std::string& key);
};

}  // namespace app
