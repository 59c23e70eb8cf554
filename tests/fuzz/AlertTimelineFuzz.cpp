// Builds warnings and a location's zone name from arbitrary bytes and lays out the warning list's
// timeline row and the warning detail's rows with them: nothing may crash, and every bar and row
// must have a finite frame.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Veltrano/forecast/warnings/AlertDetailViewController.h"
#include "Veltrano/forecast/warnings/AlertOverviewCellView.h"
#include "Veltrano/shell/store/DataStore.h"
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
        app::ShellContext context;
        // Nothing leaves the machine: the services' hosts are the discard port on the loopback address.
        for (auto* host : {&context.settings.contentHost, &context.settings.warningHost, &context.settings.weatherHost})
            *host = "http://127.0.0.1:9";
        static auto store = app::DataStore::create(context);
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
    std::vector<std::shared_ptr<vbase::OVAlertDescriptor>> alerts;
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
    return 0;
}
