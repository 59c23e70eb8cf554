// Builds warnings and a location's zone name from arbitrary bytes. Every input goes through what
// the warning list's timeline row computes of them: the day's sunlight stops, and each warning's
// bar and colour. A few (FewInputs.h) also lay out the timeline row and the warning detail's
// rows with them. Nothing may crash, and every bar, stop and row must be finite.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ClosedHosts.h"
#include "FewInputs.h"
#include "WarnTypeTexts.h"
#include "Veltrano/forecast/common/SunlightGradient.h"
#include "Veltrano/forecast/warnings/AlertDetailViewController.h"
#include "Veltrano/forecast/warnings/AlertLevels.h"
#include "Veltrano/forecast/warnings/AlertOverviewCellView.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/table/TableView.h"

namespace {

void setUp() {
    static const bool done = [] {
        auto folder = std::filesystem::temp_directory_path() / ("veltrano-alert-timeline-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(folder);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        environment.setMainBundleIdentifier("de.orvenna.veltrano");
        // The detail asks the process's store for the current place: this one, whose hosts are closed.
        closedhosts::store();
        // Texts for the seven types at four levels; the other warnings go without.
        warntypetexts::install(7, 4);
        return true;
    }();
    (void)done;
}

bool finite(const pf::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::int32_t word() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = (value << 8) | byte();
        std::int32_t out;
        std::memcpy(&out, &value, sizeof out);
        return out;
    }
    std::string text(std::size_t length) {
        std::string out;
        while (length-- > 0 && at_ < size_) out.push_back(static_cast<char>(data_[at_++]));
        return out;
    }
    bool more() const { return at_ < size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A layout costs a few hundred readings.
constexpr std::uint32_t kScreenOneIn = 64;

using Alerts = std::vector<std::shared_ptr<vbase::OVAlertDescriptor>>;

// What the row computes without its views; whether any warning got a bar.
bool readTimeline(const Alerts& alerts, const vbase::LocationResult& location) {
    const pf::Date now = pf::Environment::current().clock().now();
    const pf::Date day = app::AlertOverviewCellView::gradientDayStart(now, location);
    // One calculator for the run, as a row keeps one for the places it shows: building its
    // calendar cost more than the rest of the reading.
    static vbase::SunCalculations sun;
    const auto stops = app::SunlightGradient::forDrawing(app::AlertOverviewCellView::gradientStops(
        day, day.dateByAddingTimeInterval(app::AlertOverviewCellView::kDay), location, sun));
    for (const double at : stops.locations) {
        if (!std::isfinite(at)) std::abort();
    }
    const pf::Date origin = app::AlertOverviewCellView::timelineStart(now, location);
    bool barred = false;
    for (const auto& alert : alerts) {
        (void)app::AlertLevels::colourFor(app::AlertLevels::levelOf(*alert));
        const auto bar = app::AlertOverviewCellView::barFrame(*alert, origin, location, 320, app::AlertOverviewCellView::kHeight);
        if (bar && !finite(*bar)) std::abort();
        barred = barred || bar.has_value();
    }
    return barred;
}

void layOut(const Alerts& alerts, const app::AlertGroups& groups, const std::shared_ptr<vbase::LocationResult>& location) {
    auto row = std::make_shared<app::AlertOverviewCellView>();
    row->setFrame({0, 0, 320, app::AlertOverviewCellView::kHeight});
    row->setData(alerts, location);
    row->layoutIfNeeded();
    for (const auto& bar : row->background().subviews()) {
        if (!finite(bar->frame())) std::abort();
    }
    // The detail shows its times in the zone of the store's current place.
    app::DataStore::sharedManager().setCityObject(location);
    auto detail = std::make_shared<app::AlertDetailViewController>();
    detail->view().setFrame({0, 0, 320, 600});
    detail->setAlerts(groups);
    auto& table = detail->tableView();
    table.reloadData();
    table.layoutIfNeeded();
    for (int section = 0; section < table.numberOfSections(); ++section) {
        for (int index = 0; index < table.numberOfRowsInSection(section); ++index) {
            if (!finite(table.rectForRowAtIndexPath({section, index}))) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUp();
    Bytes bytes(data, size);
    const std::string zone = bytes.text(bytes.byte() % 40);
    auto location = std::make_shared<vbase::LocationResult>();
    location->setUid(4711);
    location->setName("Fuzz");
    // Up to the poles, for polar days and nights.
    location->setLatitude(static_cast<double>(bytes.byte() % 180) - 90);
    location->setLongitude(10);
    location->setTimezone(zone);
    Alerts alerts;
    app::AlertGroups groups;
    while (bytes.more() && alerts.size() < 16) {
        const std::uint8_t flags = bytes.byte();
        auto alert = std::make_shared<vbase::OVAlertDescriptor>();
        // Around 2026, with extreme values now and then.
        const double base = flags & 0x10 ? 0 : 1.77e9;
        if (flags & 1) alert->setStartDTG(pf::Date(base + bytes.word()));
        if (flags & 2) alert->setEndDTG(pf::Date(base + bytes.word()));
        if (flags & 4) alert->setSeverity(static_cast<std::int8_t>(bytes.byte()));
        alert->setType(bytes.byte() % 8);
        alerts.push_back(alert);
        groups[alert->type()->integerValue()].push_back(alert);
    }
    const bool barred = readTimeline(alerts, *location);
    if (fewinputs::chosen(barred, data, size, kScreenOneIn)) layOut(alerts, groups, location);
    return 0;
}
