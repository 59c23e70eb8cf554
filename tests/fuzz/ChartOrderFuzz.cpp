// Feeds arbitrary bytes, read as a property list, to the chart rows' order. Every input goes
// through the reading the chart and sort screens share: the rows it keeps to draw are known and
// unique. A few (FewInputs.h) are also stored under both looks' keys and reach the sort
// screen, with moves taken from the same bytes, and the chart screen's reading. Crashes count,
// and so does a broken rule: the chart screen's reading is at least the look's minimum long and
// drawn rows are known and unique; the sort screen stores exactly a permutation of the rows it
// showed, and only after a move.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "FewInputs.h"
#include "Veltrano/wind/charts/sort/ChartOrder.h"
#include "Veltrano/wind/charts/sort/OVChartSortViewController.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/StationFuzzSandbox.h"

namespace {

void check(bool rule) {
    if (!rule) std::abort();
}

// A screen costs a few hundred readings.
constexpr std::uint32_t kScreenOneIn = 64;

void checkDrawable(const std::vector<std::string>& order) {
    const auto drawn = app::ChartOrder::drawable(order);
    check(std::set<std::string>(drawn.begin(), drawn.end()).size() == drawn.size());
    for (const auto& identifier : drawn) check(app::ChartOrder::entryFor(identifier, true).has_value());
}

// Both looks' screens over the value stored.
void layOut(const std::optional<pf::Value>& value, const std::uint8_t* data, std::size_t size) {
    stationfuzz::enterSandbox("chart-order");
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    for (const bool wind : {false, true}) {
        const char* key = app::ChartOrder::keyFor(wind);
        if (value) defaults.setObject(*value, key);
        else defaults.removeObjectForKey(key);

        // The sort screen first: it shows what is stored, whatever its length.
        auto screen = std::make_shared<app::OVChartSortViewController>();
        screen->setIsWindThemeMode(wind);
        screen->loadViewIfNeeded();
        const auto shown = screen->chartOrderArray();
        auto& table = screen->tableView();
        check(table.numberOfRowsInSection(0) == static_cast<int>(shown.size()));
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row) check(screen->cellForRowAtIndexPath(table, {0, row}) != nullptr);
        screen->setRowHeight();
        const int rows = static_cast<int>(shown.size());
        for (std::size_t at = 0; rows > 0 && at + 1 < size && at < 64; at += 2) {
            screen->moveRowAtIndexPath(table, {0, data[at] % rows}, {0, data[at + 1] % rows});
        }
        const bool moved = screen->wasChanged();
        const auto before = defaults.objectForKey(key);
        screen->viewWillDisappear(false);
        if (moved) {
            auto stored = app::ChartOrder::read(wind, defaults);
            auto expected = shown;
            std::sort(stored.begin(), stored.end());
            std::sort(expected.begin(), expected.end());
            check(stored == expected);
        } else {
            check(defaults.objectForKey(key) == before);
        }

        // Then the chart screen's reading, which repairs what is too short.
        const auto order = app::ChartOrder::readRepairing(wind, defaults);
        check(order.size() >= app::ChartOrder::minimumLength(wind));
        checkDrawable(order);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = pf::PropertyList::read(std::span<const std::uint8_t>(data, size));
    const auto texts = value ? app::ChartOrder::texts(*value) : std::nullopt;
    if (texts) {
        checkDrawable(*texts);
        for (const bool wind : {false, true}) {
            for (const auto& identifier : *texts) (void)app::ChartOrder::entryFor(identifier, wind);
        }
    }
    if (fewinputs::chosen(texts.has_value(), data, size, kScreenOneIn)) layOut(value, data, size);
    return 0;
}
