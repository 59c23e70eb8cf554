#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/UserDefaults.h"

namespace app {

// The order of the station charts, top to bottom, as the user keeps it under "NAchartSorting".
struct StationChartOrder {
    static constexpr const char* kSortingKey = "NAchartSorting";
    static constexpr const char* kWasSortedNotification = "NAChartWasSorted";

    struct Entry {
        std::string key;
        // The localisation key of the title; "%@" stands for the unit of `unitSetting`.
        std::string titleKey;
        std::string icon;
        std::string unitSetting;
    };

    StationChartOrder() = delete;

    // The nine kinds in their default order.
    static const std::vector<Entry>& entries();
    static const Entry* entryFor(const std::string& key);
    static std::vector<std::string> defaultOrder();
    // The stored list as it is; none when nothing, or no list of texts, is stored.
    static std::optional<std::vector<std::string>> stored(const pf::UserDefaults& defaults);
    // The title shown: "%@" replaced by the unit name of the user's setting, never read as a format.
    static std::string title(const Entry& entry, const pf::UserDefaults& defaults);
};

}  // namespace app
