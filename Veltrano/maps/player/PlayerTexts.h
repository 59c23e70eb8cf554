#pragma once

#include <string>

namespace app {

// The player's texts: its own table "Player", else the application's.
class PlayerTexts {
public:
    PlayerTexts() = delete;
    static std::string localized(const std::string& key);
};

}  // namespace app
