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

    // The group of the station's history a kind reads.
    static constexpr const char* kIndoor = "indoor";
    static constexpr const char* kOutdoor = "outdoor";
    static constexpr const char* kRainGauge = "rainGauge";
    static constexpr const char* kWindGauge = "windGauge";

    struct Entry {
        std::string key;
        // The localisation key of the sort screen's title; "%@" stands for the unit of `unitSetting`.
        std::string titleKey;
        std::string icon;
        std::string unitSetting;
        // The charts screen's title band, its unit likewise.
        std::string chartTitleKey;
        std::string chartUnitSetting;
        int chartType;
        std::string group;
    };

    StationChartOrder() = delete;

    // The nine kinds in their default order.
    static const std::vector<Entry>& entries();
    static const Entry* entryFor(const std::string& key);
    static std::vector<std::string> defaultOrder();
    // The stored list as it is; none when nothing, or no list of texts, is stored.
    static std::optional<std::vector<std::string>> stored(const pf::UserDefaults& defaults);
    // The same reading of a value as it would be stored.
    static std::optional<std::vector<std::string>> stored(const pf::Value& value);
    // The sort screen's title: "%@" replaced by the unit name of the user's setting, never read as a format.
    static std::string title(const Entry& entry, const pf::UserDefaults& defaults);
    // The title band of the kind's chart, the unit filled in the same way.
    static std::string chartTitle(const Entry& entry, const pf::UserDefaults& defaults);
};

}  // namespace app
