/*
 * Plays a pull-to-refresh gesture on the hours table and takes three pictures on the way.
 * PullOwner stands between the table and the header: it forwards the table's scrolling to the
 * header and answers the header's questions about loading, the last update and the drag rule. No
 * data is reloaded; the loading flag is raised by the header's trigger and lowered by hand. The
 * order of the gesture matters, because each picture shows the state the steps before it led to.
 */
#include "tools/host/HoursPullDemo.h"

#include <iostream>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/PullToRefreshDragRule.h"
#include "Veltrano/shell/interface/PullToRefreshHeaderView.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/table/TableViewDelegate.h"
#include "platform/ui/testing/Gallery.h"
#include "tools/host/HostClock.h"
#include "tools/host/HostTexts.h"
#include "tools/host/HoursScreen.h"
#include "tools/host/HoursScreenView.h"
#include "tools/host/RadarReport.h"
#include "tools/host/PictureWriter.h"

namespace host {
namespace {

// The hours screen as the weather page owns its header: scroll events forwarded, the reload
// started by a release past the threshold after a drag of more than 0.3 s, its time shown.
class PullOwner : public app::PullToRefreshHeaderDelegate, public pf::ui::TableViewDelegate {
public:
    std::shared_ptr<app::PullToRefreshHeaderView> header;
    // Told of the drag's beginning and asked at the release whether a reload may start.
    app::PullToRefreshDragRule rule;
    bool loading = false;
    pf::Date lastUpdate = pf::Environment::current().clock().now();

    // Only raises the flag; print lowers it once the loading picture is taken.
    void refreshHeaderDidTriggerRefresh(app::PullToRefreshHeaderView&) override { loading = true; }
    bool refreshHeaderDataSourceIsLoading(app::PullToRefreshHeaderView&) override { return loading; }
    // The inner optional is built explicitly, so the result holds a date at both levels.
    std::optional<std::optional<pf::Date>> refreshHeaderDataSourceLastUpdated(app::PullToRefreshHeaderView&) override {
        return std::optional<pf::Date>(lastUpdate);
    }
    std::optional<bool> refreshHeaderShouldStartUpdating(app::PullToRefreshHeaderView&) override {
        return rule.shouldStartUpdating();
    }
    void scrollViewWillBeginDragging(pf::ui::ScrollView&) override { rule.dragBegan(); }
    void scrollViewDidScroll(pf::ui::ScrollView& s) override { header->refreshScrollViewDidScroll(s); }
    void scrollViewDidEndDragging(pf::ui::ScrollView& s, bool) override { header->refreshScrollViewDidEndDragging(s); }
};

// The radar picture the radar report wrote, as the hours screen shows it; none when it is missing.
std::shared_ptr<const pf::Image> radarPicture(const std::filesystem::path& file) {
    // A missing or unreadable picture gives null, and the screen then shows its placeholder box.
    if (!std::filesystem::exists(file)) return nullptr;
    auto read = pf::Image::readFile(file);
    if (!read) return nullptr;
    read->setScale(HoursScreen::kScale);
    return std::make_shared<const pf::Image>(std::move(*read));
}

// The extra 0.05 s puts the drag past the minimum rather than exactly on it.
void restFinger() { HostClock::letTimePass(app::PullToRefreshDragRule::kMinimumDragDuration + 0.05); }

}  // namespace

HoursPullDemo::HoursPullDemo(std::shared_ptr<const vbase::LocationResult> location, std::filesystem::path folder,
                             std::string language, PictureWriter& pictures)
    : location_(std::move(location)), folder_(std::move(folder)), language_(std::move(language)), pictures_(pictures) {}

bool HoursPullDemo::print(std::ostream& out) const {
    const HoursScreen hours(location_, folder_, language_, pictures_);
    const std::string title = HostTexts::format("Next %@ hours", HoursScreen::kHours) + " – " +
                              location_->name().value_or(HostTexts::text("the location"));
    auto screen = std::make_shared<HoursScreenView>(title, hours.rows(), radarPicture(folder_ / RadarReport::fileNameFor(*location_)));
    pf::ui::TableView& table = screen->table();
    // The header's white lines stand on the weather page's blue when the table is pulled down.
    table.setBackgroundColor(app::Colors::daytime());
    // HoursScreenView turns scrolling off and makes the table as tall as its rows, so both
    // settings are needed for a pull: the first lets it move, the second lets it bounce although
    // nothing overflows.
    table.setScrollEnabled(true);
    table.setAlwaysBounceVertical(true);
    auto owner = std::make_shared<PullOwner>();
    owner->header = std::make_shared<app::PullToRefreshHeaderView>(pf::Rect{0, 0, table.bounds().width, 0});
    owner->header->setDelegate(owner);
    table.addSubview(owner->header);
    // A plain pointer, unlike the header's delegate above; the table does not keep the owner
    // alive.
    table.setDelegate(owner.get());
    owner->header->refreshLastUpdatedDate();

    const pf::ui::testing::Gallery gallery = pictures_.gallery(std::filesystem::absolute(folder_ / kGallery));
    bool written = true;
    // A failed picture is reported and remembered, but the gesture goes on so that the remaining
    // pictures are still tried.
    auto write = [&](const char* name) {
        if (const pf::Error error = gallery.write(*screen, name)) {
            std::cerr << "host: " << name << " could not be written: " << error.description() << "\n";
            written = false;
            return;
        }
        out << "  " << (gallery.folder() / (std::string(name) + ".png")).string() << "\n";
    };
    out << "\n" << HostTexts::text("Pull to refresh:") << "\n";
    table.beginDragging();
    // The finger moves in steps of 5, as a real drag would, so the header follows the pull
    // gradually. The first picture is taken at 50, the second at 90.
    for (double pull = 5; pull <= 50; pull += 5) table.dragTo({0, pull});
    write("hours-pull-normal");
    for (double pull = 55; pull <= 90; pull += 5) table.dragTo({0, pull});
    write("hours-pull-pulling");
    // The finger rests long enough for the owner's rule to let the reload start.
    restFinger();
    table.endDragging({0, 0});
    // Sets the table to the depth where the drag ended, so the loading picture does not depend on
    // where the release left it.
    table.setContentOffset({0, -90});
    write("hours-pull-loading");
    // Read before the reload is ended below, which takes the header out of this state.
    const bool started = owner->header->state() == app::PullToRefreshLoading;
    owner->loading = false;
    owner->header->refreshScrollViewDataSourceDidFinishLoading(table);
    table.setContentOffset({0, 0});
    // The owner was created after the screen and is destroyed before it, so the table must let go
    // of its pointer here.
    table.setDelegate(nullptr);
    if (!started) std::cerr << "host: the pull did not start a reload\n";
    return written && started;
}

}  // namespace host
