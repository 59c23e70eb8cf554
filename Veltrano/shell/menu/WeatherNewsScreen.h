#pragma once

#include <string>

namespace app {

// The news list of a feed, as the menu opens it.
class WeatherNewsScreen {
public:
    static constexpr const char* kStoryboardName = "MainStoryboard_iPhone";
    static constexpr const char* kStoryboardIdentifier = "weatherNewsViewController";

    virtual ~WeatherNewsScreen() = default;
    // Starts the feed's download.
    virtual void setUrl(const std::string& url) = 0;
};

}  // namespace app
