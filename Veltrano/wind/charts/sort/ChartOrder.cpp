/*
 * Turns the stored list of chart row identifiers into a row order and back, with the standard and
 * the wind look kept under separate keys. Both readings go through the same text filter and fall
 * back to the look's default order, but only the repairing one writes. Neither reading removes
 * unknown or repeated identifiers; that is left to the drawable filter, which a caller applies
 * before it makes rows.
 */
#include "Veltrano/wind/charts/sort/ChartOrder.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace app {
namespace {

std::optional<std::vector<std::string>> storedTexts(const pf::UserDefaults& defaults, const char* key) {
    return ChartOrder::texts(defaults.objectForKey(key));
}

}  // namespace

const std::vector<std::string>& ChartOrder::defaultOrder(bool windTheme) {
    static const std::vector<std::string> standard{kSymbol, kTemperature, kPrecipitation, kSun, kWind, kPressure, kHumidity};
    static const std::vector<std::string> wind{kWindOverview, kWind,  kSymbol,   kTemperature,
                                               kPrecipitation, kSun, kPressure, kHumidity};
    return windTheme ? wind : standard;
}

std::optional<ChartOrder::Entry> ChartOrder::entryFor(const std::string& identifier, bool windTheme) {
    static const std::map<std::string, Entry> entries{
        {kSymbol, {"Weather", "ic_weather"}},
        {kWindOverview, {"Wind", "ic_wind"}},
        {kTemperature, {"Temperature", "ic_temp"}},
        {kWind, {"Wind", "ic_wind"}},
        {kPrecipitation, {"Precipitation", "ic_cloud-rain"}},
        {kSun, {"Sunshine duration", "ic_sun"}},
        {kPressure, {"Pressure", "ic_pressure"}},
        {kHumidity, {"Rel. Humidity", "ic_humidity"}},
    };
    // The table below serves both looks, so the wind overview has to be turned away here for the
    // standard one.
    if (!windTheme && identifier == kWindOverview) return std::nullopt;
    const auto found = entries.find(identifier);
    if (found == entries.end()) return std::nullopt;
    return found->second;
}

std::optional<std::vector<std::string>> ChartOrder::texts(const pf::Value& stored) {
    const pf::Array* list = stored.array();
    if (!list) return std::nullopt;
    std::vector<std::string> order;
    order.reserve(list->size());
    for (const auto& entry : *list) {
        // An entry without text is skipped, not replaced, so the result can be shorter than the
        // stored list: seven entries of which one gives no text yield six, too few for the
        // standard look's repairing reading.
        if (const auto text = entry.stringValue()) order.push_back(*text);
    }
    return order;
}

std::vector<std::string> ChartOrder::readRepairing(bool windTheme, pf::UserDefaults& defaults) {
    const char* key = keyFor(windTheme);
    // Only text entries name rows: a list long enough only by its other entries is too short.
    auto stored = storedTexts(defaults, key);
    // Only the count is tested, at least seven texts for the standard look and eight for the wind
    // look; unknown or repeated ones count too.
    if (stored && stored->size() >= minimumLength(windTheme)) return std::move(*stored);
    store(defaultOrder(windTheme), windTheme, defaults);
    return defaultOrder(windTheme);
}

std::vector<std::string> ChartOrder::read(bool windTheme, const pf::UserDefaults& defaults) {
    // An empty stored list is still a list and comes back empty; nothing is written here.
    if (auto stored = storedTexts(defaults, keyFor(windTheme))) return std::move(*stored);
    return defaultOrder(windTheme);
}

std::vector<std::string> ChartOrder::drawable(const std::vector<std::string>& order) {
    static const std::set<std::string> known{kSymbol, kWindOverview, kTemperature, kWind,
                                             kPrecipitation, kSun, kPressure, kHumidity};
    std::vector<std::string> rows;
    std::set<std::string> seen;
    for (const auto& identifier : order) {
        // The insertion fails for a repeat, so the first position wins: sun, wind, sun gives sun,
        // wind.
        if (known.count(identifier) && seen.insert(identifier).second) rows.push_back(identifier);
    }
    return rows;
}

void ChartOrder::store(const std::vector<std::string>& order, bool windTheme, pf::UserDefaults& defaults) {
    pf::Array list;
    list.reserve(order.size());
    for (const auto& identifier : order) list.emplace_back(identifier);
    defaults.setObject(pf::Value(std::move(list)), keyFor(windTheme));
}

}  // namespace app
