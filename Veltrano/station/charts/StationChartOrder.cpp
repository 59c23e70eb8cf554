/*
 * Serves the station chart kinds from one fixed table: lookup by key, the default order, and the
 * two titles of a kind. The user's own order is read separately from the defaults and is not
 * compared with the table, so a stored key can lack an entry here and callers of the lookup have
 * to handle null. Both titles take the same path: the text is localized first, then the unit
 * chosen in the user's settings is put in place of the marker.
 */
#include "Veltrano/station/charts/StationChartOrder.h"

#include <algorithm>
#include <cstdint>

#include "Veltrano/station/charts/NAChartView.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Bundle.h"

namespace app {

// The table is built on the first call and lives until the program ends, so references and
// pointers into it stay valid. The order of the rows is itself the default order, so moving a row
// changes what defaultOrder returns.
const std::vector<StationChartOrder::Entry>& StationChartOrder::entries() {
    static const std::vector<Entry> all = {
        {"NAchartPositionIndoorTemperature", "Indoor temperature in %@", "ic_temp", vbase::kKeyTemperature,
         "Indoor temperature in %@", vbase::kKeyTemperature, NAChartView::kTemperature, kIndoor},
        {"NAchartPositionIndoorHumidity", "Indoor rel. humidity in %", "ic_humidity", "", "Indoor rel. humidity in %", "",
         NAChartView::kHumidity, kIndoor},
        {"NAchartPositionIndoorPressure", "Pressure in %@", "ic_pressure", vbase::kKeyPressure, "Pressure in %@",
         vbase::kKeyPressure, NAChartView::kPressure, kIndoor},
        {"NAchartPositionIndoorCO2", "Indoor CO2 in ppm", "ic_co2", "", "Indoor CO2 in ppm", "", NAChartView::kCO2, kIndoor},
        {"NAchartPositionIndoorNoise", "Indoor noise in dB", "ic_noise", "", "Indoor noise in dB", "", NAChartView::kNoise, kIndoor},
        {"NAchartPositionOutdoorTemperature", "Outdoor temperature in %@", "ic_temp", vbase::kKeyTemperature,
         "Outdoor temperature in %@", vbase::kKeyTemperature, NAChartView::kTemperature, kOutdoor},
        {"NAchartPositionOutdoorHumidity", "Outdoor rel. humidity in %", "ic_humidity", "", "Outdoor rel. humidity in %", "",
         NAChartView::kHumidity, kOutdoor},
        {"NAchartPositionRainGauge", "Rain Gauge", "ic_rain", "", "Rain in %@", vbase::kKeyPrecipiration, NAChartView::kRain,
         kRainGauge},
        {"NAchartPositionWindGauge", "Wind Gauge", "ic_wind", "", "Wind in %@", vbase::kKeyWind, NAChartView::kWind, kWindGauge},
    };
    return all;
}

const StationChartOrder::Entry* StationChartOrder::entryFor(const std::string& key) {
    for (const Entry& entry : entries())
        if (entry.key == key) return &entry;
    return nullptr;
}

std::vector<std::string> StationChartOrder::defaultOrder() {
    std::vector<std::string> keys;
    for (const Entry& entry : entries()) keys.push_back(entry.key);
    return keys;
}

std::optional<std::vector<std::string>> StationChartOrder::stored(const pf::UserDefaults& defaults) {
    return stored(defaults.objectForKey(kSortingKey));
}

// An empty list comes back as an empty vector, which is different from none. Duplicates and
// unknown keys are kept as they are.
std::optional<std::vector<std::string>> StationChartOrder::stored(const pf::Value& value) {
    if (!value.array()) return std::nullopt;
    std::vector<std::string> keys;
    for (const pf::Value& item : *value.array()) {
        // One item that is not text rejects the whole list, so no partly read order is returned.
        if (!item.string()) return std::nullopt;
        keys.push_back(*item.string());
    }
    return keys;
}

namespace {

// A setting that matches none of the three tests is read as the wind setting, so a table row with
// a new unit setting needs its own test here.
std::string unitName(const std::string& setting, int unit) {
    if (setting == vbase::kKeyTemperature) return vbase::MeteoMapping::tempUnitForUnit(unit);
    if (setting == vbase::kKeyPressure) return vbase::MeteoMapping::pressureUnitForUnit(unit);
    if (setting == vbase::kKeyPrecipiration) return vbase::MeteoMapping::precipitationUnitForUnit(unit);
    return vbase::MeteoMapping::windUnitForUnit(unit);
}

// Two of the titles end in "%": the text is never read as a format, only "%@" is replaced.
std::string filled(const std::string& key, const std::string& setting, const pf::UserDefaults& defaults) {
    std::string text = pf::Bundle::forDeliverable("Veltrano").localizedString(key);
    if (setting.empty()) return text;
    // Limited before the cast because narrowing could turn a huge stored number into a plausible
    // unit: 4294967297 would wrap to 1 in a 32-bit int, but becomes 1000 here.
    const int unit = static_cast<int>(std::clamp<std::int64_t>(defaults.integerForKey(setting), -1000, 1000));
    // In "Wind in %@" the marker is found at 8 and its two characters are replaced. A translation
    // without the marker is returned unchanged.
    if (const auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, unitName(setting, unit));
    return text;
}

}  // namespace

std::string StationChartOrder::title(const Entry& entry, const pf::UserDefaults& defaults) {
    return filled(entry.titleKey, entry.unitSetting, defaults);
}

// Differs from title where a row has separate texts: the rain row gives "Rain Gauge" there, with
// no unit, and "Rain in %@" with the precipitation unit here.
std::string StationChartOrder::chartTitle(const Entry& entry, const pf::UserDefaults& defaults) {
    return filled(entry.chartTitleKey, entry.chartUnitSetting, defaults);
}

}  // namespace app
