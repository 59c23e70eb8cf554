// Reads arbitrary bytes as a property list standing for one group of a station's history, with
// the chart kind and the unit settings taken from the last two bytes, hands it to a station
// chart and draws it. Crashes count, and so does a broken rule: a chart with measures has finite
// ranges with maxY above minY, at most 11 value labels and its days; one without has no drawing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "Veltrano/station/charts/NAChartView.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/render/Snapshot.h"
#include "tests/fuzz/StationFuzzSandbox.h"

namespace {

void check(bool rule) {
    if (!rule) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stationfuzz::enterSandbox("station-chart");
    if (size < 2) return 0;
    const std::uint8_t kind = data[size - 1];
    const std::uint8_t units = data[size - 2];
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setInteger(units % 3, vbase::kKeyTemperature);
    defaults.setInteger((units >> 2) % 3, vbase::kKeyPressure);
    defaults.setInteger((units >> 4) % 2, vbase::kKeyPrecipiration);
    defaults.setInteger((units >> 5) % 5, vbase::kKeyWind);

    const auto value = pf::PropertyList::read(std::span<const std::uint8_t>(data, size));
    std::optional<pf::Array> group;
    if (value && value->array()) group = *value->array();
    auto chart = std::make_shared<app::NAChartView>(pf::Rect{0, 0, 574, 200}, 1 + kind % 7);
    chart->setMeasures(group);
    chart->showLegend(kind & 0x80);
    if (!chart->measures()) {
        check(!chart->graph());
        return 0;
    }
    check(std::isfinite(chart->minY()) && std::isfinite(chart->maxY()) && chart->maxY() > chart->minY());
    check(std::isfinite(chart->minX()) && std::isfinite(chart->maxX()) && chart->maxX() > chart->minX());
    check(chart->numberOfDays() >= 15 && chart->numberOfDays() <= 16);
    const double step = chart->graph()->yAxis().majorIntervalLength;
    check(step > 0 && (chart->maxY() - chart->minY()) / step <= 10 * (1 + 1e-9));
    check(pf::ui::snapshot(*chart, 1).has_value());
    return 0;
}
