#pragma once

namespace app {

// The "graphs" storyboard: its initial navigation controller around the chart screen (scroll
// view, loading indicator, a bar button that opens the row order), the row order screen behind
// the segue "chart_sort", and the hourly list with its hour detail that a tablet's day header opens.
class ChartStoryboard {
public:
    static constexpr const char* kName = "graphs";
    static constexpr const char* kNavigationIdentifier = "chartNavigationController";

    ChartStoryboard() = delete;

    // Registers (or registers again) every scene.
    static void registerScenes();
};

}  // namespace app
