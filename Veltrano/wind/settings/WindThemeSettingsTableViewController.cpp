/*
 * Runs the wind settings screen: a switch for the wind look, an introduction, the range and bar
 * choices, and a live preview of the strip and the day. Rows are made once and kept, either at
 * registration or when the view loads. The settings live in the user defaults; a change there is
 * announced by notification, and the screen answers by reloading the table so that heights and
 * previews are worked out afresh. While the wind look is off, a half transparent cover lies over
 * everything below the switch.
 */
#include "Veltrano/wind/settings/WindThemeSettingsTableViewController.h"

#include "Veltrano/forecast/common/ForecastStoryboard.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/settings/SettingsViewConfig.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/bars/HorizontalBarCollectionViewController.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "Veltrano/wind/page/WindDayCellView.h"
#include "Veltrano/wind/settings/WindBarModeCellView.h"
#include "Veltrano/wind/common/WindHorizontalBarCellView.h"
#include "Veltrano/wind/settings/WindSettingsTexts.h"
#include "Veltrano/wind/settings/WindThemeSettingsInfoHeaderCellView.h"
#include "Veltrano/wind/settings/WindThresholdsSettingsCellView.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Screen.h"

namespace app {

using namespace pf::ui;

namespace {

constexpr int kInfoLabelTag = 123;
// Also the cover's starting height when the table cannot yet say where the switch row is.
constexpr double kSwitchRowHeight = 44;

// A missing entry counts as another look, so a user who has stored none starts with the cover in
// place.
bool windLookStored() {
    return pf::UserDefaults::standardUserDefaults().stringForKey(keys::kLastTheme).value_or("") == keys::kThemeWind;
}

// Falls back to the default zone both when the place names no zone and when its name is unknown.
pf::TimeZone zoneOf(const vbase::LocationResult& location) {
    const auto name = location.timezone();
    const auto zone = name ? pf::TimeZone::named(*name) : std::nullopt;
    return zone.value_or(pf::TimeZone::defaultTimeZone());
}

// The screen's table tells the screen of each layout pass: before it places its rows (the screen's
// own layout step) and after, so that the cover lies over the rows it has just added.
class SettingsTable : public TableView {
public:
    SettingsTable(const pf::Rect& frame, Style style, std::function<void()> willLayOut, std::function<void()> laidOut)
        : TableView(frame, style), willLayOut_(std::move(willLayOut)), laidOut_(std::move(laidOut)) {}
    void layoutSubviews() override {
        if (willLayOut_) willLayOut_();
        TableView::layoutSubviews();
        if (laidOut_) laidOut_();
    }

private:
    std::function<void()> willLayOut_;
    std::function<void()> laidOut_;
};

// The cover keeps the touches on it from the rows below: they go no further up than it.
class Cover : public View {
public:
    void touchesBegan(const Touches&, const Event*) override {}
    void touchesMoved(const Touches&, const Event*) override {}
    void touchesEnded(const Touches&, const Event*) override {}
    void touchesCancelled(const Touches&, const Event*) override {}
};

}  // namespace

WindThemeSettingsTableViewController::WindThemeSettingsTableViewController() : TableViewController(TableView::Style::Grouped) {}

// Supplies a table that reports its layout passes in place of a plain one. The callbacks hold the
// screen weakly: the screen owns the table and the table owns the callbacks, so a strong reference
// would keep all of them alive for good. The screen must already be owned by a shared_ptr here, or
// the weak reference is empty and the callbacks do nothing.
void WindThemeSettingsTableViewController::loadView() {
    std::weak_ptr<ViewController> weak = weak_from_this();
    const auto self = [weak] { return std::dynamic_pointer_cast<WindThemeSettingsTableViewController>(weak.lock()); };
    auto table = std::make_shared<SettingsTable>(
        Screen::mainScreen().bounds(), TableView::Style::Grouped,
        [self] {
            // Builds the introduction before the table places its rows, so its height is known by
            // then.
            if (auto screen = self()) screen->viewWillLayoutSubviews();
        },
        [self] {
            if (auto screen = self()) screen->placeCover();
        });
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(std::move(table));
}

// Both routes end in makeRows, the storyboard one through its set-up step and the nib one right
// after construction, so the rows exist before the view loads.
void WindThemeSettingsTableViewController::registerScene(const std::string& storyboard) {
    Storyboard::registerScene<WindThemeSettingsTableViewController>(
        storyboard, kIdentifier, {.setUp = [](WindThemeSettingsTableViewController& screen, NibBuilder&) { screen.makeRows(); }});
    Nib::registerNib(kIdentifier, [](NibBuilder& builder) {
        auto screen = builder.topLevel(std::make_shared<WindThemeSettingsTableViewController>());
        screen->makeRows();
    });
}

// Gives null when no nib is registered under the identifier, so registerScene has to run first.
std::shared_ptr<WindThemeSettingsTableViewController> WindThemeSettingsTableViewController::fromNib() {
    const auto nib = Nib::nibWithNibName(kIdentifier);
    return nib ? nib->instantiate<WindThemeSettingsTableViewController>() : nullptr;
}

// The screen keeps these rows as members and hands out the same objects on each reload, outside
// the table's reuse queue. Calling it again would replace them and lose what they show.
void WindThemeSettingsTableViewController::makeRows() {
    headerCell_ = std::make_shared<WindThemeSettingsInfoHeaderCellView>();
    thresholdsCell_ = std::make_shared<WindThresholdsSettingsCellView>();
    barSelectionCell_ = std::make_shared<WindBarModeCellView>();
    barCell_ = std::make_shared<WindHorizontalBarCellView>("barCell");
    // Called by hand because the row is made in code; the bar mode row does this in its own
    // constructor.
    barCell_->awakeFromNib();
    dayCell_ = std::make_shared<WindDayCellView>();
    dayCell_->awakeFromNib();
}

void WindThemeSettingsTableViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    // One row stands for all of them, as makeRows sets them together. A screen constructed
    // directly arrives here without rows, and the header cell is used a few lines below.
    if (!thresholdsCell_) makeRows();
    // The wind page's own strip scene, so the preview matches the page.
    if (auto board = Storyboard::named(ForecastStoryboard::kName))
        barCellController_ = board->instantiate<HorizontalBarCollectionViewController>(HorizontalBarCollectionViewController::kSceneIdentifier);
    // Reached when the storyboard is missing as well as when it lacks the scene. The strip row
    // uses the controller without a check, so there must be one from here on.
    if (!barCellController_) {
        pf::Log::write("WindThemeSettingsTableViewController: no strip scene \"barCellController\"; the preview strip is made without it");
        barCellController_ = std::make_shared<HorizontalBarCollectionViewController>();
    }
    // Taken once, when the view loads; the strip and the day row use this place at each reload.
    location_ = DataStore::sharedManager().cityObject();
    if (!showHeader_) setTitle(SettingsViewConfig::labelForItem(SettingsViewConfig::kSettingsSectionItemWindTheme).value_or(""));
    headerCell_->header1Label().setText(WindSettingsTexts::text("WINDTHEME_SETTINGS_HEADER1"));
    headerCell_->header2Label().setText(WindSettingsTexts::text("WINDTHEME_SETTINGS_HEADER2"));
    tableView().setTableHeaderView(headerCell_);
    tableView().setBackgroundView(std::make_shared<View>());
    tableView().setBackgroundColor(Colors::background());
    tableView().setTableFooterView(std::make_shared<View>());
    // No cover exists yet, so the toggle adds one. With the wind look stored, the screen starts
    // uncovered.
    if (!windLookStored()) toggleOverlayAnimated(false);
    // The null sender means posts from anyone count, which is needed because the bar mode row
    // posts without naming a sender.
    settingsToken_ = pf::NotificationCenter::defaultCenter().addObserver(
        WindThemeSettingsUpdatedNotification, nullptr, [this](const pf::Notification& notification) { windSettingsDidChange(notification); });
}

// The introduction is made on the first pass, not at load, because its height depends on the
// table's width. It is kept afterwards, so later passes merely place the cover.
void WindThemeSettingsTableViewController::viewWillLayoutSubviews() {
    TableViewController::viewWillLayoutSubviews();
    if (!infoView_) {
        const double width = view().bounds().width;
        auto label = std::make_shared<Label>(pf::Rect{10, 10, width - 20, 0});
        label->setTextColor(pf::Color::whiteColor());
        label->setFont(pf::Font::systemFontOfSize(16));
        label->setBackgroundColor(pf::Color::clearColor());
        label->setText(WindSettingsTexts::text("WINDTHEME_SETTINGS_INFO"));
        label->setNumberOfLines(0);
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setTag(kInfoLabelTag);
        label->setAutoresizingMask(View::FlexibleWidth);
        // The practically unlimited height lets the label report what the wrapped text needs. At a
        // width of 320 the text gets 300; if it needs 60 points, the view becomes 80 tall, with 10
        // free above and below.
        const double height = label->sizeThatFits({width - 20, 1e6}).height;
        label->setFrame({10, 10, width - 20, height});
        infoView_ = std::make_shared<View>(pf::Rect{0, 0, width, height + 20});
        infoView_->setBackgroundColor(Colors::background());
        infoView_->addSubview(label);
    }
    placeCover();
}

// Runs before and after the table's own layout and does nothing without a cover. If the switch row
// spans 74 to 118, the cover starts at 118.
void WindThemeSettingsTableViewController::placeCover() {
    if (!darkOverlay_) return;
    TableView& table = tableView();
    // Just below the switch row, which the header texts above it push down: the switch stays free.
    const pf::Rect switchRow = table.rectForRowAtIndexPath(IndexPath::forRow(0, 0));
    const double top = switchRow.isEmpty() ? kSwitchRowHeight : switchRow.maxY();
    // The full content height is measured from below the switch, so the cover reaches past the
    // last row.
    darkOverlay_->setFrame({darkOverlay_->frame().x, top, table.bounds().width, table.contentSize().height});
    // Rows added during layout would otherwise lie over the cover and take touches again.
    table.bringSubviewToFront(darkOverlay_.get());
}

// The look is stored before the post, so observers reading the defaults find the new one. The
// cover changes last.
void WindThemeSettingsTableViewController::switchValueChanged(Switch& control) {
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setObject(pf::Value(std::string(control.isOn() ? keys::kThemeWind : keys::kThemeStandard)), keys::kLastTheme);
    defaults.synchronize();
    pf::NotificationCenter::defaultCenter().post(ThemeChangedNotification, this);
    toggleOverlayAnimated(true);
}

// Goes by whether a cover exists, not by the stored look, so it must be called exactly once for
// each change of the look; a second call would undo the first.
void WindThemeSettingsTableViewController::toggleOverlayAnimated(bool animated) {
    if (!darkOverlay_) {
        darkOverlay_ = std::make_shared<Cover>();
        darkOverlay_->setBackgroundColor(Colors::background().colorWithAlphaComponent(0.5));
        tableView().addSubview(darkOverlay_);
        // Placed at once, without waiting for the next layout pass, so it does not fade in at an
        // empty frame.
        placeCover();
        if (!animated) return;
        // This is the view's own alpha. At 1 the cover is still half transparent, because its
        // background colour has alpha 0.5.
        darkOverlay_->setAlpha(0);
        View::animateWithDuration(0.3, [cover = darkOverlay_] { cover->setAlpha(1); });
        return;
    }
    // The member is cleared before the fade starts. From then on placeCover ignores the old cover,
    // and a toggle during the fade adds a new one instead of reviving it.
    std::shared_ptr<View> cover = std::move(darkOverlay_);
    darkOverlay_.reset();
    if (!animated) {
        cover->removeFromSuperview();
        return;
    }
    // The callbacks hold the cover, which keeps it alive until the fade is over and it is
    // detached.
    View::animateWithDuration(0.3, [cover] { cover->setAlpha(0); }, [cover](bool) { cover->removeFromSuperview(); });
}

// A reload asks for the heights again as well as the rows, so the strip row can change size with
// the bar mode. Before the view is loaded there is nothing to refresh.
void WindThemeSettingsTableViewController::windSettingsDidChange(const pf::Notification&) {
    if (isViewLoaded()) tableView().reloadData();
}

// In order: switch, introduction, range, bar choice, strip preview, day preview. The methods below
// switch on these numbers and placeCover looks for the switch in section 0, so a new section means
// changing them together.
std::optional<int> WindThemeSettingsTableViewController::numberOfSectionsInTableView(TableView&) { return 6; }

// Section 1 has no rows; its text is shown as the section header.
int WindThemeSettingsTableViewController::numberOfRowsInSection(TableView&, int section) { return section == 1 ? 0 : 1; }

// The handler is attached when the cell is made, not on reuse, so one tap does not report several
// times.
std::shared_ptr<TableViewCell> WindThemeSettingsTableViewController::switchCell(TableView& tableView) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kSwitchIdentifier);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, kSwitchIdentifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Colors::background());
        cell->textLabel().setTextColor(pf::Color::whiteColor());
        cell->textLabel().setText(WindSettingsTexts::text("Activate"));
        auto control = std::make_shared<Switch>();
        control->setOnTintColor(Colors::rain());
        control->addTarget(Control::ValueChanged, [this](Control& sender, const Event*) {
            if (auto* toggle = dynamic_cast<Switch*>(&sender)) switchValueChanged(*toggle);
        });
        cell->setAccessoryView(control);
    }
    // Set on reused cells too, so the switch follows the stored look after each reload.
    if (auto* control = dynamic_cast<Switch*>(cell->accessoryView().get())) control->setOn(windLookStored());
    return cell;
}

// Refreshes the day preview where it can. Without a place, after a failed read or with no days, it
// returns early and the row keeps its content, so the table still gets a usable row.
void WindThemeSettingsTableViewController::fillDayCell() {
    if (!location_) return;
    // Day limits follow the place's own zone: at 23:00 UTC it is already 01:00 of the next day in
    // a place two hours ahead.
    const auto range = vbase::OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(0, 1, zoneOf(*location_));
    std::vector<std::shared_ptr<vbase::WSDay>> days;
    try {
        days = vbase::WeatherService::sharedManager().weatherDataDaysForRange(range, location_);
    } catch (const std::exception& error) {
        pf::Log::write(pf::format("Wind settings preview: the day could not be read: %@", std::string(error.what())));
        return;
    }
    // Without a day the row keeps what it showed.
    if (days.empty()) return;
    const auto topHour = WindThemeHelpers::findTopHour(*days.front(), location_);
    dayCell_->setData(days.front(), topHour, location_);
}

std::shared_ptr<TableViewCell> WindThemeSettingsTableViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                          const IndexPath& indexPath) {
    switch (indexPath.section) {
        case 0: return switchCell(tableView);
        case 2: return thresholdsCell_;
        case 3: return barSelectionCell_;
        // Runs again on each reload. The frame is taken afresh from the row, and the mask lets the
        // strip follow if the row is resized later.
        case 4: {
            View& content = barCell_->contentView();
            View& strip = barCellController_->view();
            strip.setFrame(content.bounds());
            strip.setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
            content.addSubview(barCellController_->viewPtr());
            barCellController_->setLocation(location_);
            return barCell_;
        }
        case 5: fillDayCell(); return dayCell_;
        // Not reached with the row counts above, since section 1 has no rows; the blank cell
        // merely completes the switch.
        default: return std::make_shared<TableViewCell>();
    }
}

// The row classes give their heights through static functions, so the table can ask before a row
// has been filled.
std::optional<double> WindThemeSettingsTableViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    switch (indexPath.section) {
        case 0: return kSwitchRowHeight;
        case 2: return WindThresholdsSettingsCellView::cellHeight();
        case 3: return WindBarModeCellView::cellHeight();
        case 4: return WindHorizontalBarCellView::cellHeight();
        case 5: return WindDayCellView::cellHeight();
        default: return 0.0;
    }
}

// The introduction is null until the first layout pass, and heightForHeaderInSection gives 0 for
// it until then. The numbered titles lead the user through sections 2 to 4.
std::shared_ptr<View> WindThemeSettingsTableViewController::viewForHeaderInSection(TableView& tableView, int section) {
    switch (section) {
        case 1: return infoView_;
        case 2: return OVTableSectionView::tableSectionViewWithTitle(WindSettingsTexts::text("1. Choose personal wind range!"), tableView);
        case 3: return OVTableSectionView::tableSectionViewWithTitle(WindSettingsTexts::text("2. Choose preferred wind information!"), tableView);
        case 4: return OVTableSectionView::tableSectionViewWithTitle(WindSettingsTexts::text("3. Check preview"), tableView);
        default: return nullptr;
    }
}

// Has to name the same sections as viewForHeaderInSection: a title whose section gets 0 here would
// have no room. Sections 0 and 5 have no header, so the day preview follows the strip directly.
std::optional<double> WindThemeSettingsTableViewController::heightForHeaderInSection(TableView& tableView, int section) {
    if (section == 1) return infoView_ ? infoView_->frame().height : 0.0;
    if (section >= 2 && section <= 4) return OVTableSectionView::heightForTableViewStyle(tableView.style());
    return 0.0;
}

}  // namespace app
