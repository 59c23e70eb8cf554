#pragma once

#include <string>

namespace app {

// The maps tab's texts (layer menu, container, region list): their own table "Maps", else the
// application's.
class MapTabTexts {
public:
    MapTabTexts() = delete;
    static std::string localized(const std::string& key);
};

}  // namespace app
