/*
 * Runs the screen of one forecast day: the day's records are read into shown_, and the panel, hour
 * table, title and popup are fed from that one copy. The opener has to set location, service and
 * day before viewDidLoad, which wires the table, registers the observers and does the first read.
 * Later notifications return through reloadData. A tap goes from handleGesture through openPopup
 * to updateExtraDetailViewForX, which fills the popup for the tapped column. detailVisible_,
 * lastpress_ and openings_ carry the popup's state between these steps, and topConstraint carries
 * the panel's position into the layout.
 */
#include "Veltrano/wind/day/WindDayViewController.h"

#include "Veltrano/forecast/common/DayRecords.h"
#include "Veltrano/forecast/common/SegueSender.h"
#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/forecast/common/TitleTexts.h"
#include "Veltrano/forecast/hours/WeatherHourDetailViewController.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVTitleView.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/wind/day/WindDayDetailController.h"
#include "Veltrano/wind/day/WindDayDetailView.h"
#include "Veltrano/wind/day/WindHourCellView.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/storyboard/StoryboardSegue.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Device.h"

namespace app {

WindDayViewController::WindDayViewController() = default;

WindDayViewController::~WindDayViewController() = default;

// shared_from_this yields the base type, hence the cast. It needs a shared_ptr that already owns
// the screen, so the constructor can't use this.
std::weak_ptr<WindDayViewController> WindDayViewController::weakSelf() {
    return std::static_pointer_cast<WindDayViewController>(shared_from_this());
}

unsigned WindDayViewController::supportedInterfaceOrientations() const { return pf::ui::InterfaceOrientationMaskPortrait; }

void WindDayViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Without its table or panel the screen stays inert: no data source, no observers, no first
    // read. Other methods test these pointers again because they can still be called after this
    // return.
    if (!tableView || !dayDetailView) {
        pf::Log::write("WindDayViewController: the storyboard connected no table or panel");
        return;
    }
    tableView->setBackgroundColor(Colors::background());
    tableView->setSeparatorColor(Colors::tableSeparator());
    tableView->setDataSource(this);
    tableView->setDelegate(this);

    dayDetailController_ = WindDayDetailController::fromNib();
    if (!dayDetailController_) pf::Log::write("WindDayViewController: no interface file \"WindDayDetailController\"; taps open no popup");
    detailVisible_ = false;
    lastpress_ = 0;
    // Stacks table, panel and shadow from back to front. openPopup builds on this order when it
    // slips the popup in under the panel and the dimming view in over the table.
    view().sendSubviewToBack(tableView.get());
    view().bringSubviewToFront(dayDetailView.get());
    if (dayDetailViewShadow) view().bringSubviewToFront(dayDetailViewShadow);
    // Restores the collapsed state stored by toggleDayDetailView. Setting topConstraint is enough
    // to move the panel, since viewDidLayoutSubviews derives the frames from it.
    if (pf::UserDefaults::standardUserDefaults().boolForKey(kHiddenKey)) {
        topConstraint = -dayDetailViewHeightConstraint;
        if (dayDetailViewShadow) dayDetailViewShadow->setAlpha(0);
        if (auto button = navigationItem().rightBarButtonItem()) button->setImage(ForecastImages::named("ic_down"));
    }
    if (titleView) navigationItem().setTitleView(std::static_pointer_cast<pf::ui::View>(titleView));

    // The callbacks hold the screen weakly, so a registered observer doesn't keep it alive. A
    // notification that comes after its end finds lock() empty and does nothing.
    auto weak = weakSelf();
    auto& center = pf::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(WindThemeSettingsUpdatedNotification, nullptr, [weak](const pf::Notification&) {
        if (auto self = weak.lock()) self->windSettingsDidChange();
    }));
    // These pass the notification on, because reloadData looks at it to decide whether to skip the
    // read or reset cached texts first. The VoiceOver change is among them because a row gets its
    // spoken description only if VoiceOver runs while it is filled.
    for (const char* name : {OVUserDefaultsDidChangeNotification, vbase::OVMeteoContextDidMergeNotification,
                             pf::ui::AccessibilityVoiceOverStatusDidChangeNotification}) {
        observers_.push_back(center.addObserver(name, nullptr, [weak](const pf::Notification& notification) {
            if (auto self = weak.lock()) self->reloadData(&notification);
        }));
    }
    // Null asks for a plain read without those tests. It has to come before scrollToHour and
    // maxPrecipitation, which both work on shown_.hours.
    reloadData(nullptr);
    scrollToHour();
    navigationItem().setBackBarButtonItem(
        pf::ui::BarButtonItem::withTitle(ForecastTexts::localized("Back"), pf::ui::BarButtonItem::Style::Plain));
    maxPrecipitation_ = DayRecords::maxPrecipitation(shown_.hours);
}

void WindDayViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!tableView) return;
    if (const auto selected = tableView->indexPathForSelectedRow()) tableView->deselectRowAtIndexPath(*selected, true);
}

// Derives the frames from topConstraint and the panel's height. With a top inset of 64 and a panel
// 120 high, the open panel spans 64 to 184 and the table starts at 184. Collapsed, topConstraint
// is -120, so the panel spans -56 to 64 and the table starts at 64.
void WindDayViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    if (!tableView || !dayDetailView) return;
    const pf::Rect bounds = view().bounds();
    const double top = view().safeAreaInsets().top;
    const double panelTop = top + topConstraint;
    dayDetailView->setFrame({0, panelTop, bounds.width, dayDetailViewHeightConstraint});
    if (dayDetailViewShadow) dayDetailViewShadow->setFrame({0, panelTop + dayDetailViewHeightConstraint, bounds.width, 6});
    const double below = std::max(top, panelTop + dayDetailViewHeightConstraint);
    tableView->setFrame({0, below, bounds.width, std::max(0.0, bounds.height - below)});
    // The dimming view follows the table, so a layout pass while the popup is open leaves the list
    // covered.
    if (dimmingView_) dimmingView_->setFrame(tableView->frame());
}

// ---- Data ----

void WindDayViewController::reloadData(const pf::Notification* notification) {
    if (notification && DayRecords::isObservationsOnly(*notification)) return;
    if (!location_ || !ws_) return;
    if (notification && notification->name == OVUserDefaultsDidChangeNotification) {
        // The records may hear of the unit change after this screen: their kept texts go first.
        for (const auto& day : shown_.days) day->resetCache();
        for (const auto& hour : shown_.hours) hour->resetCache();
        for (const auto& hour : shown_.nextHours) hour->resetCache();
    }
    // A day outside the store's days (or before today) simply finds nothing.
    try {
        // If the read throws, the assignment doesn't take place: shown_ keeps the earlier records,
        // and the return below leaves the views on them.
        shown_ = DayRecords::read(*ws_, location_, selectedDay_);
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("WindDayViewController: the store could not be read: ") + failure.what());
        return;
    }
    if (dayDetailView) dayDetailView->setData(shown_.days, *location_, shown_.sunrise, shown_.sunset);
    if (tableView) tableView->reloadData();
    if (titleView) TitleTexts::show(*titleView, location_->name().value_or(""), DayRecords::titleDate(shown_.days));
}

// Fills the rows again from the records already in shown_, without reading the store.
void WindDayViewController::windSettingsDidChange() {
    if (tableView) tableView->reloadData();
}

void WindDayViewController::scrollToHour() {
    if (!location_ || shown_.hours.empty()) return;
    // No value means that no row is to be scrolled to, and the list stays where it is.
    const auto row =
        DayRecords::scrollTarget(shown_, *location_, selectedDay_, pf::Environment::current().clock().now().timeIntervalSince1970());
    if (!row) return;
    // After the table has loaded its rows.
    auto weak = weakSelf();
    pf::DispatchQueue::main().async([weak, row = *row] {
        auto self = weak.lock();
        // The screen may be gone by now, or a reload may have left fewer hours, so the row is
        // checked again. With 8 hours, row 8 is dropped.
        if (!self || !self->tableView || row >= self->shown_.hours.size()) return;
        self->tableView->scrollToRowAtIndexPath(pf::ui::IndexPath::forRow(static_cast<int>(row), 0),
                                                pf::ui::TableView::ScrollPosition::Top, false);
    });
}

bool WindDayViewController::isDaylightAtHour(std::size_t row) const {
    // A row beyond the hours counts as daylight, which also keeps the index below in range.
    if (row >= shown_.hours.size()) return true;
    return StepRules::isDaylight(*shown_.hours[row], shown_.sunrise, shown_.sunset, shown_.sunNullPhenomenon);
}

// ---- Table ----

int WindDayViewController::numberOfRowsInSection(pf::ui::TableView&, int) { return static_cast<int>(shown_.hours.size()); }

std::optional<double> WindDayViewController::heightForRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath&) {
    return WindHourCellView::cellHeight();
}

std::shared_ptr<pf::ui::TableViewCell> WindDayViewController::cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                                    const pf::ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(WindHourCellView::kReuseIdentifier, indexPath);
    auto* row = dynamic_cast<WindHourCellView*>(cell.get());
    const auto index = static_cast<std::size_t>(indexPath.row);
    // A cell of another class, a row beyond the hours or a missing location returns the dequeued
    // cell unfilled, since the table still needs a cell.
    if (!row || index >= shown_.hours.size() || !location_) return cell;
    row->setData(shown_.hours[index], *location_, isDaylightAtHour(index));
    // The warnings belong to the screen, not to the hour record, so the icon is set here after the
    // row has filled itself.
    showWarnings(row->alertView(), *shown_.hours[index]);
    return cell;
}

void WindDayViewController::showWarnings(pf::ui::ImageView& alertView, const vbase::WSHour& hour) const {
    StepRules::showWarningIcon(alertView, hour, alerts_);
}

// Segues to other destinations pass through untouched. The sender is turned back into a table row,
// and that row indexes shown_.hours just as it does in cellForRowAtIndexPath.
void WindDayViewController::prepareForSegue(pf::ui::StoryboardSegue& segue, const void* sender) {
    auto* detail = dynamic_cast<WeatherHourDetailViewController*>(segue.destinationViewController().get());
    if (!detail || !tableView) return;
    const auto indexPath = SegueSender::rowOf(*tableView, sender);
    if (!indexPath || static_cast<std::size_t>(indexPath->row) >= shown_.hours.size()) return;
    shown_.prepareHourDetail(*detail, location_, maxPrecipitation_, alerts_, static_cast<std::size_t>(indexPath->row));
}

// ---- Panel and popup ----

void WindDayViewController::toggleDayDetailView() {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // The new state is the opposite of the stored one. It is stored before the slide starts, so
    // the next viewDidLoad restores the latest choice.
    const bool hidden = !defaults.boolForKey(kHiddenKey);
    defaults.setBool(hidden, kHiddenKey);
    if (auto button = navigationItem().rightBarButtonItem()) button->setImage(ForecastImages::named(hidden ? "ic_down" : "ic_up"));
    // A popup would stay behind where the panel was.
    if (hidden && detailVisible_) closePopup();
    // Settles any pending layout first; otherwise those changes would be animated along with the
    // panel.
    view().layoutIfNeeded();
    pf::ui::View::animateWithDuration(kPanelDuration, [this, hidden] {
        if (dayDetailViewShadow) dayDetailViewShadow->setAlpha(dayDetailViewShadow->alpha() < 1 ? 1 : 0);
        // Moving the constraint alone shows nothing. The layout call inside the animation block
        // runs viewDidLayoutSubviews, so panel and table slide together.
        topConstraint = hidden ? -dayDetailViewHeightConstraint : 0;
        view().setNeedsLayout();
        view().layoutIfNeeded();
    });
}

// A swipe can only close an open popup. A tap counts once it has ended, and its x picks the
// column.
void WindDayViewController::handleGesture(pf::ui::GestureRecognizer& recognizer) {
    if (dynamic_cast<pf::ui::SwipeGestureRecognizer*>(&recognizer)) {
        if (detailVisible_) toggleExtraDetailView();
        return;
    }
    if (!dynamic_cast<pf::ui::TapGestureRecognizer*>(&recognizer) || recognizer.state() != pf::ui::GestureRecognizer::State::Ended) {
        return;
    }
    const double x = recognizer.locationInView(recognizer.view()).x;
    // Opening comes first, so the update finds the popup in place. From closed, a tap on column 2
    // opens the popup and fills it; a second tap there closes it, while a tap on column 3 refills
    // it without a new slide.
    if (!detailVisible_) toggleExtraDetailView();
    updateExtraDetailViewForX(x);
}

void WindDayViewController::toggleExtraDetailView() {
    if (detailVisible_) closePopup();
    else openPopup();
}

void WindDayViewController::openPopup() {
    if (!dayDetailController_ || !dayDetailView || !tableView) return;
    pf::ui::View& popup = dayDetailController_->view();
    // Below the panel in the stack, so the panel hides the popup at the start of its slide.
    view().insertSubviewBelow(dayDetailController_->viewPtr(), dayDetailView.get());
    // When a tap reopens the popup during its closing slide, the dimming view is still there and
    // is used again; its alpha then runs back to 1.
    if (!dimmingView_) {
        dimmingView_ = std::make_shared<pf::ui::View>(tableView->frame());
        dimmingView_->setBackgroundColor(pf::Color::colorWithWhite(0, 0.5));
        dimmingView_->setAlpha(0);
        view().insertSubviewAbove(dimmingView_, tableView.get());
    }
    if (!swipe_) {
        auto weak = weakSelf();
        swipe_ = std::make_shared<pf::ui::SwipeGestureRecognizer>([weak](pf::ui::GestureRecognizer& swipe) {
            if (auto self = weak.lock()) self->handleGesture(swipe);
        });
        swipe_->setDirection(pf::ui::SwipeGestureRecognizer::Up);
        popup.addGestureRecognizer(swipe_);
    }
    detailVisible_ = true;
    ++openings_;
    // As wide as the screen, as high as the interface file made it, its bottom at the panel's.
    const pf::Rect panel = dayDetailView->frame();
    const double height = dayDetailController_->preferredContentSize().height;
    const pf::Rect frame{0, panel.y + panel.height - height, view().bounds().width, height};
    popup.setFrame(frame);
    popup.layoutIfNeeded();
    pf::ui::View::animateWithDuration(kPopupDuration, [this, &popup, panel] {
        pf::Rect shown = popup.frame();
        shown.y = panel.y + panel.height;
        popup.setFrame(shown);
        if (dimmingView_) dimmingView_->setAlpha(1);
    });
}

void WindDayViewController::closePopup() {
    if (!dayDetailController_ || !dayDetailView) return;
    pf::ui::View& popup = dayDetailController_->view();
    if (swipe_) popup.removeGestureRecognizer(swipe_.get());
    swipe_.reset();
    lastpress_ = 0;
    // Closed from the slide's start: a tap meanwhile opens it again.
    detailVisible_ = false;
    // Remembers which opening this slide ends. If opening 1 is closing and a tap makes it 2, the
    // completion sees the difference and leaves the reopened popup and its dimming view in place.
    const unsigned opening = openings_;
    const pf::Rect panel = dayDetailView->frame();
    auto weak = weakSelf();
    pf::ui::View::animateWithDuration(
        kPopupDuration,
        [this, &popup, panel] {
            pf::Rect hidden = popup.frame();
            hidden.y = panel.y + panel.height - hidden.height;
            popup.setFrame(hidden);
            if (dimmingView_) dimmingView_->setAlpha(0);
        },
        [weak, opening](bool) {
            auto self = weak.lock();
            if (!self || self->openings_ != opening || !self->dayDetailController_) return;
            self->dayDetailController_->view().removeFromSuperview();
            if (self->dimmingView_) self->dimmingView_->removeFromSuperview();
            self->dimmingView_.reset();
        });
}

void WindDayViewController::updateExtraDetailViewForX(double x) {
    if (!dayDetailView) return;
    const int part = dayDetailView->columnAtX(x);
    // The same column again, or a tap right of the columns, closes the popup.
    if (part == lastpress_ || part == 0) {
        if (detailVisible_) toggleExtraDetailView();
        // closePopup has already cleared this if the popup was open. The line matters when there
        // is no popup controller: lastpress_ was set by the first tap although nothing opened.
        lastpress_ = 0;
        return;
    }
    lastpress_ = part;
    if (!dayDetailController_) return;
    // Popup and panel both start at x 0 and are as wide as the screen, so the column's centre
    // serves the indicator unchanged: x 125 and width 125 give 187.5.
    const pf::Rect column = dayDetailView->column(part).frame();
    auto popup = dayDetailController_;
    popup->view().layoutIfNeeded();
    pf::ui::View::animateWithDuration(kPopupDuration, [this, popup, part, column] {
        fillPopup(part);
        popup->setPositionIndicatorCenter(column.x + column.width / 2);
        popup->view().layoutIfNeeded();
    });
}

// Parts 1 and 2 share the first day and its hours and differ in the flag; part 3 takes the second
// day with nextHours. A missing day is passed as null. The caller must have checked
// dayDetailController_.
void WindDayViewController::fillPopup(int part) {
    std::shared_ptr<vbase::WSDay> first = shown_.days.empty() ? nullptr : shown_.days.front();
    if (part == 1) dayDetailController_->setData(first, shown_.hours, true);
    if (part == 2) dayDetailController_->setData(first, shown_.hours, false);
    if (part == 3) dayDetailController_->setData(shown_.days.size() < 2 ? nullptr : shown_.days[1], shown_.nextHours, true);
}

}  // namespace app
