// Feeds arbitrary bytes to the station screens' input. Every input goes, as text, through the login
// screen's address check, and, read as a property list, through the reading of the charts' stored
// order both station screens share. A few (FewInputs.h) are also stored and reach both
// screens: the charts screen (which writes the default over an unusable order) and the order
// screen with moves and table heights taken from the same bytes. Crashes count, and so does a
// broken rule: the charts screen shows known kinds once and leaves a stored order of more than
// eight texts; the order screen lists known kinds once, rows at least 50 high; a valid address is
// one line with an "@".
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
#include "Veltrano/station/charts/NAChartsSortViewController.h"
#include "Veltrano/station/charts/NAChartsViewController.h"
#include "Veltrano/station/charts/StationChartOrder.h"
#include "Veltrano/station/login/NALoginViewController.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/scroll/ScrollView.h"
#include "tests/fuzz/StationFuzzSandbox.h"

namespace {

void check(bool rule) {
    if (!rule) std::abort();
}

void checkKnownOnce(const std::vector<std::string>& keys) {
    check(std::set<std::string>(keys.begin(), keys.end()).size() == keys.size());
    for (const std::string& key : keys) check(app::StationChartOrder::entryFor(key) != nullptr);
}

// A screen costs a few hundred readings.
constexpr std::uint32_t kScreenOneIn = 64;

// Both screens over the value stored.
void layOut(const std::optional<pf::Value>& value, const std::uint8_t* data, std::size_t size) {
    stationfuzz::enterSandbox("station-input");
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    const char* key = app::StationChartOrder::kSortingKey;
    if (value) defaults.setObject(*value, key);
    else defaults.removeObjectForKey(key);

    // The order screen first: it shows what is stored.
    auto sort = std::make_shared<app::NAChartsSortViewController>();
    sort->loadViewIfNeeded();
    checkKnownOnce(sort->chartOrderArray());
    auto& table = sort->tableView();
    const int rows = static_cast<int>(sort->chartOrderArray().size());
    for (int row = 0; row < rows; ++row) check(sort->cellForRowAtIndexPath(table, {0, row}) != nullptr);
    for (std::size_t at = 0; at < size && at < 4; ++at) {
        table.setFrame({0, 0, 320, static_cast<double>(data[at]) * 4});
        sort->setRowHeight();
        check(rows == 0 || table.rowHeight() >= app::NAChartsSortViewController::kMinimumRowHeight);
    }
    for (std::size_t at = 0; rows > 0 && at + 1 < size && at < 32; at += 2)
        sort->moveRowAtIndexPath(table, {0, data[at] % rows}, {0, data[at + 1] % rows});
    sort->viewWillDisappear(false);

    // Then the charts screen of a device the list does not know: the indoor kinds only.
    auto charts = app::NAChartsViewController::initWithDeviceId("70:ee:50:00:00:01");
    charts->loadViewIfNeeded();
    charts->createChartForSize({375, 603});
    checkKnownOnce(charts->chartOrderArray());
    const auto stored = app::StationChartOrder::stored(defaults);
    check(stored && stored->size() > 8);
    check(charts->scrollViewer()->contentSize().height ==
          44 + 228 * static_cast<double>(charts->chartOrderArray().size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (app::NALoginViewController::isValidEmail(text)) {
        check(text.find('\n') == std::string::npos && text.find('@') != std::string::npos);
    }
    const auto value = pf::PropertyList::read(std::span<const std::uint8_t>(data, size));
    const auto stored = value ? app::StationChartOrder::stored(*value) : std::nullopt;
    if (stored) {
        for (const std::string& key : *stored) (void)app::StationChartOrder::entryFor(key);
    }
    if (fewinputs::chosen(stored.has_value(), data, size, kScreenOneIn)) layOut(value, data, size);
    return 0;
}
