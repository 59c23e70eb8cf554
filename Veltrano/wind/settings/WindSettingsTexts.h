#pragma once

#include <string>

namespace app {

// The wind settings screen's texts, from its own strings table.
class WindSettingsTexts {
public:
    static constexpr const char* kTable = "WindSettings";

    WindSettingsTexts() = delete;

    static std::string text(const std::string& key);
};

}  // namespace app
