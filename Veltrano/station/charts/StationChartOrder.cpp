#include "Veltrano/station/charts/StationChartOrder.h"

#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Bundle.h"

namespace app {

const std::vector<StationChartOrder::Entry>& StationChartOrder::entries() {
    static const std::vector<Entry> all = {
        {"NAchartPositionIndoorTemperature", "Indoor temperature in %@", "ic_temp", vbase::kKeyTemperature},
        {"NAchartPositionIndoorHumidity", "Indoor rel. humidity in %", "ic_humidity", ""},
        {"NAchartPositionIndoorPressure", "Pressure in %@", "ic_pressure", vbase::kKeyPressure},
        {"NAchartPositionIndoorCO2", "Indoor CO2 in ppm", "ic_co2", ""},
        {"NAchartPositionIndoorNoise", "Indoor noise in dB", "ic_noise", ""},
        {"NAchartPositionOutdoorTemperature", "Outdoor temperature in %@", "ic_temp", vbase::kKeyTemperature},
        {"NAchartPositionOutdoorHumidity", "Outdoor rel. humidity in %", "ic_humidity", ""},
        {"NAchartPositionRainGauge", "Rain Gauge", "ic_rain", ""},
        {"NAchartPositionWindGauge", "Wind Gauge", "ic_wind", ""},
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
    const pf::Value value = defaults.objectForKey(kSortingKey);
    if (!value.array()) return std::nullopt;
    std::vector<std::string> keys;
    for (const pf::Value& item : *value.array()) {
        if (!item.string()) return std::nullopt;
        keys.push_back(*item.string());
    }
    return keys;
}

std::string StationChartOrder::title(const Entry& entry, const pf::UserDefaults& defaults) {
    std::string text = pf::Bundle::forDeliverable("Veltrano").localizedString(entry.titleKey);
    if (entry.unitSetting.empty()) return text;
    const int unit = static_cast<int>(defaults.integerForKey(entry.unitSetting));
    const std::string name = entry.unitSetting == vbase::kKeyTemperature ? vbase::MeteoMapping::tempUnitForUnit(unit)
                                                                          : vbase::MeteoMapping::pressureUnitForUnit(unit);
    if (const auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, name);
    return text;
}

}  // namespace app
