#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "SkyglassWidgetExtension/presentation/views/Icon.h"
#include "platform/widgetui/View.h"

namespace widget {

// The small weather symbol of every layout column: a sun or moon, the condition image named by
// the model code and a cloud chosen by the cover. The layers are chosen when the view is shown.
class WeatherIcon {
public:
    static const std::vector<std::int64_t>& noCloudWeatherCodes();
    static const std::vector<std::int64_t>& defaultSpecialWeatherCodes();
    static WeatherIcon placeholder();

    WeatherIcon(std::int64_t weatherCode, bool isNight, double cloudCover, std::vector<std::int64_t> specialWeatherCodes)
        : weatherCode_(weatherCode),
          isNight_(isNight),
          cloudCover_(cloudCover),
          specialWeatherCodes_(std::move(specialWeatherCodes)) {}

    std::int64_t weatherCode() const { return weatherCode_; }
    bool isNight() const { return isNight_; }
    double cloudCover() const { return cloudCover_; }
    const std::vector<std::int64_t>& specialWeatherCodes() const { return specialWeatherCodes_; }
    // Absent until the first show action.
    const std::optional<Icon>& icon() const { return icon_; }

    // The show action: chooses the layers and keeps them.
    void show() { icon_ = chooseIcon(); }
    Icon chooseIcon() const;
    // A centred overlay of the chosen layers, flattened; empty until shown.
    pf::ViewPtr body() const;
    // The layers of an icon, bottom to top; the cloud framed to 30 by 30 points.
    static std::vector<pf::ViewPtr> layers(const Icon& icon);

private:
    std::int64_t weatherCode_;
    bool isNight_;
    double cloudCover_;
    std::vector<std::int64_t> specialWeatherCodes_;
    std::optional<Icon> icon_;
};

}  // namespace widget
