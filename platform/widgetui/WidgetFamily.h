#pragma once

namespace pf {

// The sizes a widget may be placed in.
enum class WidgetFamily { systemSmall, systemMedium, systemLarge };

// Points of a medium widget on the host's reference device.
struct WidgetFamilySize {
    static constexpr double kMediumWidth = 329;
    static constexpr double kMediumHeight = 155;
};

}  // namespace pf
