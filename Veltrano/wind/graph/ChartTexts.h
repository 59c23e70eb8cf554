#pragma once

#include <string>

namespace app {

// The texts of the charts: their own table first, then the application's.
class ChartTexts {
public:
    ChartTexts() = delete;
    static std::string localized(const std::string& key);
};

}  // namespace app
