#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pf {
class UserDefaults;
class Value;
}

namespace app {

// The user's order of the chart rows: one list of row identifiers per look in the standard user
// defaults, with the default orders, the repair the chart screen applies and the sort screen's
// titles and icons per identifier.
class ChartOrder {
public:
    static constexpr const char* kSymbol = "chartPositionSymbol";
    static constexpr const char* kWindOverview = "chartPositionWindOverview";
    static constexpr const char* kTemperature = "chartPositionTemperature";
    static constexpr const char* kWind = "chartPositionWind";
    static constexpr const char* kPrecipitation = "chartPositionPrecipitation";
    static constexpr const char* kSun = "chartPositionSun";
    static constexpr const char* kPressure = "chartPositionPressure";
    static constexpr const char* kHumidity = "chartPositionHumidity";

    static constexpr const char* kStandardKey = "chartSorting";
    static constexpr const char* kWindThemeKey = "chartSortingWindTheme";
    static constexpr const char* kWasSortedNotification = "OVChartWasSorted";

    // What the sort screen shows for a row: the localisation key of its title and its icon.
    struct Entry {
        std::string titleKey;
        std::string icon;
    };

    ChartOrder() = delete;

    static const char* keyFor(bool windTheme) { return windTheme ? kWindThemeKey : kStandardKey; }
    static const std::vector<std::string>& defaultOrder(bool windTheme);
    static std::size_t minimumLength(bool windTheme) { return defaultOrder(windTheme).size(); }
    // The rows of a look: the standard look has no wind overview.
    static std::optional<Entry> entryFor(const std::string& identifier, bool windTheme);

    // The text entries of a stored value in order; none when it is no list. Both readings below
    // start from it.
    static std::optional<std::vector<std::string>> texts(const pf::Value& stored);
    // The chart screen's reading: the stored list, or the default stored again when the list is
    // missing, is no list or is shorter than the look's minimum. Entries that are no text are left out.
    static std::vector<std::string> readRepairing(bool windTheme, pf::UserDefaults& defaults);
    // The sort screen's reading: the stored list whatever its length, else the default.
    static std::vector<std::string> read(bool windTheme, const pf::UserDefaults& defaults);
    // The rows to draw: known identifiers in order, each once.
    static std::vector<std::string> drawable(const std::vector<std::string>& order);
    static void store(const std::vector<std::string>& order, bool windTheme, pf::UserDefaults& defaults);
};

}  // namespace app
