/*
 * Runs the wind look's page of one place on top of the standard weather page, which supplies the
 * location, records and alerts. New records pass through loadData, which rebuilds the cache of top
 * wind hours by day index and reloads the table. The table then takes its row counts from
 * windRows, gets empty cells from cellForRowAtIndexPath and has them filled in willDisplayCell.
 * Changed units first reset the texts kept in the records, while changed wind settings only
 * redraw. Segues hand the current place and records to the day screen or put the settings screen
 * into the help.
 */
#include "Veltrano/wind/page/WindThemeLocationViewController.h"

#include "Veltrano/forecast/common/SegueSender.h"
#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/forecast/page/PageImages.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/wind/bars/HorizontalBarCollectionViewController.h"
#include "Veltrano/wind/common/WindHorizontalBarCellView.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "Veltrano/wind/day/WindDayViewController.h"
#include "Veltrano/wind/page/WindDayCellView.h"
#include "Veltrano/wind/page/WindObsCellView.h"
#include "Veltrano/wind/settings/WindThemeSettingsTableViewController.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Image.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/storyboard/StoryboardSegue.h"
#include "platform/ui/table/TableView.h"

namespace app {
namespace {

constexpr const char* kDefaultCell = "default";
// Used once above and once below the button, and doubled at its right edge.
constexpr double kInfoButtonMargin = 4;

// A missing location and a location without a uid give the same empty result, so callers need no
// null check of their own.
std::optional<std::int64_t> uidOf(const vbase::LocationResult* location) {
    if (!location || !location->uid()) return std::nullopt;
    return location->uid()->integerValue();
}

// Falls back to the default time zone when none is found for the place, so day ranges can be
// computed in either case.
pf::TimeZone zoneFor(const vbase::LocationResult& location) {
    return ForecastTexts::zoneOf(location).value_or(pf::TimeZone::defaultTimeZone());
}

// The key holds the day index alone, not the place or the forecast, so the cache has to be emptied
// whenever the records change.
std::string cacheKey(int dayIndex) { return std::to_string(dayIndex); }

}  // namespace

// The cache is made here and not in viewDidLoad because loadData uses it without a check and may
// run before the view is loaded.
WindThemeLocationViewController::WindThemeLocationViewController()
    : topHourCache_(std::make_unique<pf::MemoryCache<std::shared_ptr<vbase::WSHour>>>()) {}

WindThemeLocationViewController::~WindThemeLocationViewController() = default;

// ---- Life cycle ----

void WindThemeLocationViewController::viewDidLoad() {
    WeatherViewController::viewDidLoad();
    // The notification callbacks and the button's action hold the page weakly. The page owns the
    // button, so a strong pointer in its action would keep both alive for good.
    std::weak_ptr<WindThemeLocationViewController> weak =
        std::static_pointer_cast<WindThemeLocationViewController>(shared_from_this());
    auto& center = pf::NotificationCenter::defaultCenter();
    windObservers_.push_back(center.addObserver(WindThemeSettingsUpdatedNotification, nullptr, [weak](const pf::Notification&) {
        if (auto self = weak.lock()) self->windSettingsDidChange();
    }));
    // After the base page's own observer has read the records again: their kept texts are still
    // in the old units.
    windObservers_.push_back(center.addObserver(OVUserDefaultsDidChangeNotification, nullptr, [weak](const pf::Notification&) {
        if (auto self = weak.lock()) self->unitsDidChange();
    }));
    if (auto board = storyboard()) {
        // Without a storyboard the controller stays null, and fillBarCell then leaves the bar row
        // empty.
        barController_ = board->instantiate<HorizontalBarCollectionViewController>(HorizontalBarCollectionViewController::kSceneIdentifier);
    }

    infoButton_ = pf::ui::Button::buttonWithType(pf::ui::Button::Type::InfoLight);
    infoButton_->setAccessibilityLabel(ForecastTexts::localized("Wind Theme"));
    infoButton_->addTarget(pf::ui::Control::TouchUpInside, [weak](pf::ui::Control& sender, const pf::ui::Event*) {
        auto self = weak.lock();
        if (self && self->storyboard()) pf::ui::Storyboard::triggerSegueWithIdentifier(*self, kHelpSegue, &sender);
    });
    // A slim bar above the rows keeps the button off their texts at any width; the base page's
    // warning banner lies over the bar, and the button over the banner.
    const pf::Size size = infoButton_->frame().size();
    const double width = view().bounds().width;
    // The bar is as high as the button plus both margins: a button 22 points high gives 22 + 2 * 4
    // = 30.
    auto bar = std::make_shared<pf::ui::View>(pf::Rect{0, 0, width, size.height + 2 * kInfoButtonMargin});
    bar->setBackgroundColor(Colors::background());
    bar->setAutoresizingMask(pf::ui::View::FlexibleWidth);
    tableView().setTableHeaderView(bar);
    // With a view 320 points wide and a button of 22 by 22, x is 320 - 22 - 8 = 290 and y is 4,
    // which leaves 8 points free on the right. The flexible left margin keeps that gap when the
    // width changes.
    infoButton_->setFrame({width - size.width - 2 * kInfoButtonMargin, kInfoButtonMargin, size.width, size.height});
    infoButton_->setAutoresizingMask(pf::ui::View::FlexibleLeftMargin);
    view().addSubview(infoButton_);
    // The banner has to be raised before the button, since the view raised last ends on top. A
    // banner that is in no view yet is skipped.
    if (alertButton().superview()) alertButton().superview()->bringSubviewToFront(&alertButton());
    view().bringSubviewToFront(infoButton_.get());
}

void WindThemeLocationViewController::setLocation(std::shared_ptr<vbase::LocationResult> location) {
    // Read before the base call, which replaces the stored location; afterwards the old place
    // could no longer be compared.
    const std::shared_ptr<vbase::LocationResult> previous = this->location();
    WeatherViewController::setLocation(location);
    if (!location) return;
    // The same uid counts as a change only if the new location has a device id that differs from
    // the old one. Going from device A to B continues below, while A to A or A to none returns
    // early. The base page has taken the new object in either case.
    if (previous && uidOf(previous.get()) == uidOf(location.get())) {
        const auto device = location->deviceId();
        if (!device || device == previous->deviceId()) return;
    }
    setTitle(location->name().value_or(""));
    // A page that is not visible gets its new title but starts no update check here.
    if (isVisible()) checkIfUpdateNecessary();
}

void WindThemeLocationViewController::loadData() {
    WeatherViewController::loadData();
    // Emptied after the base has loaded and before the refill, because entries under the same day
    // indices would otherwise answer for the former records.
    topHourCache_->removeAllObjects();
    const auto& days = forecastArray();
    const int count = days ? static_cast<int>(days->size()) : 0;
    for (int index = 0; index < count; ++index) {
        // A day without a top hour gets no entry, so topHourForIndex searches again each time it
        // is asked for that day.
        if (auto top = WindThemeHelpers::findTopHourForDayIndex(index, location(), ws().get())) topHourCache_->setObject(cacheKey(index), top);
    }
    if (isViewLoaded()) tableView().reloadData();
}

std::shared_ptr<vbase::WSHour> WindThemeLocationViewController::topHourForIndex(int dayIndex) {
    // The cache hands out a pointer to its entry; returning a copy of the shared pointer keeps the
    // hour alive even if the entry is dropped later.
    if (auto cached = topHourCache_->object(cacheKey(dayIndex))) return *cached;
    auto top = WindThemeHelpers::findTopHourForDayIndex(dayIndex, location(), ws().get());
    if (top) topHourCache_->setObject(cacheKey(dayIndex), top);
    return top;
}

void WindThemeLocationViewController::windSettingsDidChange() {
    // The records and cached top hours stay as they are; the reload alone has the rows filled
    // again.
    if (isViewLoaded()) tableView().reloadData();
}

void WindThemeLocationViewController::unitsDidChange() {
    // The resets come before the reload, so the rows are not filled again from texts kept in the
    // old units.
    if (obs()) obs()->resetCache();
    if (const auto& days = forecastArray()) {
        for (const auto& day : *days) day->resetCache();
        for (int index = 0; index < static_cast<int>(days->size()); ++index) {
            // Two checks are needed: the first for an entry that was never stored or has been
            // dropped, the second for an entry holding a null hour.
            if (auto top = topHourCache_->object(cacheKey(index)); top && *top) (*top)->resetCache();
        }
    }
    if (isViewLoaded()) tableView().reloadData();
}

void WindThemeLocationViewController::dismissHelp() { dismissViewController(true); }

// ---- Segues ----

bool WindThemeLocationViewController::shouldPerformSegue(const std::string& identifier, const void* sender) {
    // The help opens only once its screen is delivered.
    if (identifier == kHelpSegue) return pf::ui::Nib::exists(WindThemeSettingsTableViewController::kNibName);
    return WeatherViewController::shouldPerformSegue(identifier, sender);
}

void WindThemeLocationViewController::prepareForSegue(pf::ui::StoryboardSegue& segue, const void* sender) {
    const auto& destination = segue.destinationViewController();
    if (auto* day = dynamic_cast<WindDayViewController*>(destination.get())) {
        // The day screen is filled only if the sender leads to a table row. The row number serves
        // as the day index because the day section has one row per forecast day.
        const auto indexPath = SegueSender::rowOf(tableView(), sender);
        if (indexPath) {
            day->setLocation(location());
            day->setSelectedDay(indexPath->row);
            day->setWs(ws());
            day->setAlerts(alerts());
            // The page stops being the navigation delegate when the day screen opens. Segues that
            // reach the end of this method set it again, and the help leaves it unchanged.
            if (auto* navigation = navigationController()) navigation->setDelegate({});
            return;
        }
    }
    if (segue.identifier() == kHelpSegue) {
        openHelp(segue);
        return;
    }
    if (auto* navigation = navigationController()) {
        // The cast goes sideways from the controller base to the delegate interface, which this
        // class also inherits, and shares ownership with the page.
        navigation->setDelegate(std::dynamic_pointer_cast<pf::ui::NavigationControllerDelegate>(shared_from_this()));
    }
}

void WindThemeLocationViewController::openHelp(pf::ui::StoryboardSegue& segue) {
    auto navigation = std::dynamic_pointer_cast<pf::ui::NavigationController>(segue.destinationViewController());
    const auto nib = pf::ui::Nib::nibWithNibName(WindThemeSettingsTableViewController::kNibName);
    auto settings = nib ? nib->instantiate<WindThemeSettingsTableViewController>() : nullptr;
    // If the nib or the navigation controller is missing, the help is left without content;
    // shouldPerformSegue checks for the nib beforehand.
    if (!navigation || !settings) return;
    // Switching the look inside the help replaces this page, so Stop asks the help's presenter.
    std::weak_ptr<pf::ui::NavigationController> help = navigation;
    // The navigation controller will hold the settings screen and so this button, which is why the
    // callback keeps only a weak pointer to it.
    settings->navigationItem().setLeftBarButtonItem(
        pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Stop, [help](pf::ui::BarButtonItem&) {
            auto shown = help.lock();
            if (!shown) return;
            if (auto* presenter = shown->presentingViewController()) presenter->dismissViewController(true);
        }));
    settings->setTitle(ForecastTexts::localized("Wind Theme"));
    settings->setShowHeader(true);
    // Pushed without animation, as it is the help's first screen and not a step within it.
    navigation->pushViewController(settings, false);
}

// ---- Table ----

int WindThemeLocationViewController::windRows(int section) const {
    // A place with no uid or with uid 0 shows no rows in any section. Passing this check also
    // proves that location() is not null, which the observation case below relies on.
    const auto uid = uidOf(location().get());
    if (!uid || *uid == 0) return 0;
    switch (section) {
        case WindObsSection: return obs() && !location()->isNetatmoStation() ? 1 : 0;
        case WindBarSection: return 1;
        case WindDaySection: return forecastArray() ? static_cast<int>(forecastArray()->size()) : 0;
        default: return 0;
    }
}

// The count is fixed even when a section has no rows, so the section numbers keep matching the
// WindSection values.
std::optional<int> WindThemeLocationViewController::numberOfSectionsInTableView(pf::ui::TableView&) { return kWindSections; }

int WindThemeLocationViewController::numberOfRowsInSection(pf::ui::TableView&, int section) { return windRows(section); }

std::shared_ptr<pf::ui::TableViewCell> WindThemeLocationViewController::cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                                              const pf::ui::IndexPath& indexPath) {
    // Indexed by section number, so the order has to follow WindSection: section 2 gives the day
    // cell's identifier.
    static constexpr const char* kIdentifiers[kWindSections] = {WindObsCellView::kReuseIdentifier, kBarCellIdentifier,
                                                                WindDayCellView::kReuseIdentifier};
    std::shared_ptr<pf::ui::TableViewCell> cell;
    if (indexPath.section >= 0 && indexPath.section < kWindSections) {
        cell = table.dequeueReusableCellWithIdentifier(kIdentifiers[indexPath.section]);
    }
    // The table gets a plain cell when the section is out of range or nothing could be dequeued.
    // Cells leave here unfilled; willDisplayCell adds the data.
    if (!cell) cell = std::make_shared<pf::ui::TableViewCell>(pf::ui::TableViewCell::Style::Default, kDefaultCell);
    return cell;
}

void WindThemeLocationViewController::willDisplayCell(pf::ui::TableView&, pf::ui::TableViewCell& cell,
                                                      const pf::ui::IndexPath& indexPath) {
    switch (indexPath.section) {
        case WindObsSection:
            // The cast lets a plain fallback cell pass through untouched; fillDayCell makes the
            // same check for day rows.
            if (auto* row = dynamic_cast<WindObsCellView*>(&cell)) row->setData(obs(), location());
            break;
        case WindBarSection: fillBarCell(cell); break;
        case WindDaySection: fillDayCell(cell, indexPath.row); break;
        default: break;
    }
}

void WindThemeLocationViewController::fillBarCell(pf::ui::TableViewCell& cell) {
    if (!barController_) return;
    // There is one strip view for the whole page, placed into the bar cell each time that cell is
    // about to be displayed.
    auto strip = barController_->viewPtr();
    strip->setFrame(cell.contentView().frame());
    // The row may be sized after it is filled.
    strip->setAutoresizingMask(pf::ui::View::FlexibleWidth | pf::ui::View::FlexibleHeight);
    cell.contentView().addSubview(strip);
    // Set on each display, so the strip follows a changed place once the table has been reloaded.
    barController_->setLocation(location());
}

void WindThemeLocationViewController::fillDayCell(pf::ui::TableViewCell& cell, int row) {
    auto* dayCell = dynamic_cast<WindDayCellView*>(&cell);
    const auto& days = forecastArray();
    // The negative test has to come before the cast, which would turn -1 into a huge index. The
    // upper bound covers a forecast that has become shorter since the rows were counted.
    if (!dayCell || !days || row < 0 || static_cast<std::size_t>(row) >= days->size() || !location()) return;
    dayCell->setData((*days)[static_cast<std::size_t>(row)], topHourForIndex(row), location());
    // The range spans one day in the place's own zone: row 2 asks for day 2 up to day 3.
    const auto range = vbase::OVTimeRange::timeRangeFromDay(row, row + 1, zoneFor(*location()));
    const pf::Array warnings = vbase::OVAlertService::alertsForRange(range, alerts());
    // Set in both directions because cells are reused, and an icon shown for an earlier day would
    // otherwise remain.
    dayCell->alertView().setHidden(warnings.empty());
    if (warnings.empty()) return;
    // The image name ends in the highest severity among the day's warnings, so a severity of 3
    // gives "ic_warn-lev3".
    dayCell->alertView().setImage(PageImages::named(pf::format("ic_warn-lev%@", StepRules::highestSeverity(warnings))));
}

std::optional<double> WindThemeLocationViewController::heightForRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath& indexPath) {
    switch (indexPath.section) {
        // This height depends on the width: a view 320 points wide gives a row of 160. The other
        // two rows take fixed heights from their cell classes.
        case WindObsSection: return WindObsCellView::cellHeightForWidth(view().bounds().width);
        case WindBarSection: return WindHorizontalBarCellView::cellHeight();
        case WindDaySection: return WindDayCellView::cellHeight();
        default: return 0.0;
    }
}

std::optional<double> WindThemeLocationViewController::heightForHeaderInSection(pf::ui::TableView&, int) { return 0.0; }

std::shared_ptr<pf::ui::View> WindThemeLocationViewController::viewForHeaderInSection(pf::ui::TableView&, int section) {
    // Only the day section returns the view set through setHeader, which may be null;
    // heightForHeaderInSection gives it, like the other headers, a height of 0.
    return section == WindDaySection ? header_ : nullptr;
}

// Nothing is passed on to the base class, so inherited selection handling does not run for these
// rows.
void WindThemeLocationViewController::didSelectRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath&) {
    // The day rows open the day screen through their own segue.
}

}  // namespace app
