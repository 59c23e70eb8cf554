// Feeds arbitrary bytes, read as a property list, to the station charts' stored order, then to
// both station screens: the charts screen (which writes the default over an unusable order) and
// the order screen with moves and table heights taken from the same bytes; and the bytes as text
// to the login screen's address check. Crashes count, and so does a broken rule: the charts
// screen shows known kinds once and leaves a stored order of more than eight texts; the order
// screen lists known kinds once, rows at least 50 high; a valid address is one line with an "@".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stationfuzz::enterSandbox("station-input");
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (app::NALoginViewController::isValidEmail(text)) {
        check(text.find('\n') == std::string::npos && text.find('@') != std::string::npos);
    }

    auto& defaults = pf::UserDefaults::standardUserDefaults();
    const char* key = app::StationChartOrder::kSortingKey;
    const auto value = pf::PropertyList::read(std::span<const std::uint8_t>(data, size));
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
    return 0;
}
