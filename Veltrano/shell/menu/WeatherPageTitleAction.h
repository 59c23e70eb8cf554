#pragma once

namespace app {

// The weather page container's title-button action, which the Search row performs.
class WeatherPageTitleAction {
public:
    virtual ~WeatherPageTitleAction() = default;
    virtual void chartButtonPressed() = 0;
};

}  // namespace app
