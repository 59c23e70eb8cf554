/*
 * Shows one forecast day from shown_, which feeds the panel, the hour table and the title alike.
 * viewDidLoad wires the outlets and observers and then calls reloadData, which runs again when an
 * observed notification arrives and replaces shown_ only after a successful read. Location and
 * weather service have to be set before the view loads, or that first read is skipped. The table
 * callbacks index shown_.hours and compare the row with its size first. A tap on the panel goes
 * through handleGesture, which opens the popup and then fills it for the tapped column;
 * dayDetailController_ and lastpress_ hold that popup's state between taps.
 */
#include "Veltrano/forecast/day/WeatherDayViewController.h"

#include "Veltrano/forecast/common/DayRecords.h"
#include "Veltrano/forecast/common/SegueSender.h"
#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/forecast/common/TitleTexts.h"
#include "Veltrano/forecast/day/WeatherDayDetailController.h"
#include "Veltrano/forecast/day/WeatherDayDetailView.h"
#include "Veltrano/forecast/day/WeatherHourCellView.h"
#include "Veltrano/forecast/day/WeatherHourDetailCellView.h"
#include "Veltrano/forecast/hours/WeatherHourDetailViewController.h"
#include "Veltrano/forecast/warnings/AlertDetailViewController.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVTitleView.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WeatherRecord.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/PreviewingContext.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/storyboard/StoryboardSegue.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Device.h"

namespace app {
namespace {

constexpr const char* kCategory = "Day";

}  // namespace

WeatherDayViewController::WeatherDayViewController() { doInit(); }

WeatherDayViewController::~WeatherDayViewController() = default;

// Read at construction so that viewDidLoad can choose the bar icon and the panel's offset without
// animating.
void WeatherDayViewController::doInit() {
    dayDetailViewHidden_ = pf::UserDefaults::standardUserDefaults().boolForKey(kHiddenKey);
}

// Relies on shared_from_this, so the screen must already be owned by a shared_ptr; calling this
// from the constructor or doInit would fail.
std::weak_ptr<WeatherDayViewController> WeatherDayViewController::weakSelf() {
    return std::static_pointer_cast<WeatherDayViewController>(shared_from_this());
}

unsigned WeatherDayViewController::supportedInterfaceOrientations() const {
    return pf::ui::InterfaceOrientationMaskPortrait;
}

void WeatherDayViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Everything below needs both outlets. Without them no observer is registered and no data is
    // read, and the other screen callbacks repeat the check for themselves.
    if (!tableView || !dayDetailView) {
        pf::Log::write("WeatherDayViewController: the storyboard connected no table or panel");
        return;
    }
    tableView->setBackgroundColor(Colors::background());
    tableView->setSeparatorColor(Colors::tableSeparator());
    tableView->setRowHeight(WeatherHourCellView::cellHeight());
    tableView->setDataSource(this);
    tableView->setDelegate(this);

    // The recognizer, the bar button and the observers keep their closures for as long as they
    // live. Capturing the screen weakly lets it go away while they still exist, and a late call
    // then does nothing.
    auto weak = weakSelf();
    dayDetailView->addGestureRecognizer(std::make_shared<pf::ui::TapGestureRecognizer>([weak](pf::ui::GestureRecognizer& tap) {
        if (auto self = weak.lock()) self->handleGesture(tap);
    }));
    // Zero stands for no column, the same value updateExtraDetailViewForX treats as a tap outside
    // the three columns.
    lastpress_ = 0;
    // The stacking matters to the popup: openPopup puts the dimming view just above the table and
    // the popup just below the panel, so the popup can slide out from behind the panel.
    view().sendSubviewToBack(tableView.get());
    view().bringSubviewToFront(dayDetailView.get());
    if (dayDetailViewShadow) view().bringSubviewToFront(dayDetailViewShadow);

    // The icon follows the panel's state, ic_down while it is hidden and ic_up while it is shown.
    // configureDayDetailview swaps it after each toggle.
    navigationItem().setRightBarButtonItem(pf::ui::BarButtonItem::withImage(
        ForecastImages::named(dayDetailViewHidden_ ? "ic_down" : "ic_up"), pf::ui::BarButtonItem::Style::Plain,
        [weak](pf::ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->toggleDayDetailView();
        }));
    // A hidden panel sits its own height above the safe area: a height of 200 gives an offset of
    // -200. It is set here without animation and takes effect in viewDidLayoutSubviews.
    if (dayDetailViewHidden_) {
        topConstraint = -dayDetailViewHeightConstraint;
        if (dayDetailViewShadow) dayDetailViewShadow->setAlpha(0);
    }
    if (titleView) navigationItem().setTitleView(std::static_pointer_cast<pf::ui::View>(titleView));

    // Changed settings, merged weather data and a switch of VoiceOver all end in the same reload.
    // VoiceOver belongs here because the hour cells build their spoken text only while it is
    // running.
    auto& center = pf::NotificationCenter::defaultCenter();
    for (const char* name : {vbase::OVUserDefaultsDidChangeNotification, vbase::OVMeteoContextDidMergeNotification,
                             pf::ui::AccessibilityVoiceOverStatusDidChangeNotification}) {
        observers_.push_back(center.addObserver(name, nullptr, [weak](const pf::Notification& notification) {
            if (auto self = weak.lock()) self->reloadData(&notification);
        }));
    }
    // Without a notification the read is unconditional: neither the observations filter nor the
    // cache reset applies.
    reloadData(nullptr);
    navigationItem().setBackButtonTitle(ForecastTexts::localized("Back"));

    // Has to follow reloadData, because both this maximum and the scroll target are worked out
    // from shown_.hours.
    maxPrecipitation_ = DayRecords::maxPrecipitation(shown_.hours);
    scrollToHour();
    if (pf::ui::Device::currentDevice().isFirmPressCapable()) {
        registerForPreviewing(std::static_pointer_cast<pf::ui::PreviewingDelegate>(weak.lock()),
                              tableView);
    }
}

// The table's selection also decides which row is drawn tall, so clearing it on return from the
// hour detail makes isSelectedRow false for that row again.
void WeatherDayViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!tableView) return;
    if (const auto selected = tableView->indexPathForSelectedRow()) tableView->deselectRowAtIndexPath(*selected, animated);
}

// Places panel, shadow and table by hand from topConstraint, so moving the panel means changing
// that value and asking for a new layout.
void WeatherDayViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    if (!tableView || !dayDetailView) return;
    const pf::Rect bounds = view().bounds();
    const double top = view().safeAreaInsets().top;
    const double panelTop = top + topConstraint;
    dayDetailView->setFrame({0, panelTop, bounds.width, dayDetailViewHeightConstraint});
    // The table starts under the panel but not above the safe area. With a safe top of 64 and a
    // panel height of 200, it starts at 264 while the panel is shown; hidden, the panel's top is
    // -136, its bottom is 64, and the table starts at 64.
    const double below = std::max(top, panelTop + dayDetailViewHeightConstraint);
    if (dayDetailViewShadow) dayDetailViewShadow->setFrame({0, panelTop + dayDetailViewHeightConstraint, bounds.width, 6});
    // The height is held at zero or more in case the view is shorter than the space taken above
    // the table.
    tableView->setFrame({0, below, bounds.width, std::max(0.0, bounds.height - below)});
    if (backgroundView_) backgroundView_->setFrame(bounds);
}

// Rereads the day and refreshes panel, table and title together. On any early return the screen
// keeps what it showed before.
void WeatherDayViewController::reloadData(const pf::Notification* notification) {
    if (notification && DayRecords::isObservationsOnly(*notification)) return;
    // Both are dereferenced below, so a reload before the inputs are set does nothing.
    if (!location_ || !ws_) return;
    if (notification && notification->name == vbase::OVUserDefaultsDidChangeNotification) {
        // The records may hear of the change after this screen: their texts go first.
        for (const auto& day : shown_.days) day->resetCache();
        for (const auto& hour : shown_.hours) hour->resetCache();
    }
    try {
        // Reads into a local first. If the read throws, shown_ is untouched, and the table's row
        // count still matches the cells it asks for.
        DayRecords records = DayRecords::read(*ws_, location_, selectedDay_);
        // A day without a reason keeps the one read before.
        if (!records.sunNullPhenomenon) records.sunNullPhenomenon = shown_.sunNullPhenomenon;
        shown_ = std::move(records);
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("WeatherDayViewController: the store could not be read: ") + failure.what());
        return;
    }
    // shown_ is already replaced at this point, which the table needs: its callbacks take row
    // count and cell contents straight from shown_.hours.
    if (dayDetailView) dayDetailView->setData(shown_.days, *location_, shown_.sunrise, shown_.sunset);
    if (tableView) tableView->reloadData();
    updateTitle();
}

// Dereferences location_ unchecked; reloadData calls it only after testing the location.
void WeatherDayViewController::updateTitle() {
    if (!titleView) return;
    // Starts as an empty text rather than no value, and stays empty when there is no day or the
    // first day has no date.
    std::optional<std::string> detail = std::string();
    if (!shown_.days.empty() && shown_.days.front()->date()) detail = DayRecords::titleDate(shown_.days);
    TitleTexts::show(*titleView, location_->name().value_or(""), detail);
}

// The present moment comes from the environment's clock as seconds since 1970, so replacing that
// clock moves the target row. The caller must have checked location_.
std::optional<std::size_t> WeatherDayViewController::scrollTargetRow() const {
    return DayRecords::scrollTarget(shown_, *location_, selectedDay_, pf::Environment::current().clock().now().timeIntervalSince1970());
}

void WeatherDayViewController::scrollToHour() {
    if (!location_ || shown_.hours.empty()) return;
    const auto row = scrollTargetRow();
    if (!row) return;
    // After the table has loaded its rows.
    auto weak = weakSelf();
    // The records may be reloaded before this block runs, so the captured row is compared with the
    // current number of hours again.
    pf::DispatchQueue::main().async([weak, row = *row] {
        auto self = weak.lock();
        if (!self || !self->tableView || row >= self->shown_.hours.size()) return;
        self->tableView->scrollToRowAtIndexPath(pf::ui::IndexPath::forRow(static_cast<int>(row), 0), pf::ui::TableView::ScrollPosition::Top, false);
    });
}

// A row past the end counts as daylight, which keeps the index below inside the vector.
bool WeatherDayViewController::isDaylightAtHour(std::size_t row) const {
    if (row >= shown_.hours.size()) return true;
    return StepRules::isDaylight(*shown_.hours[row], shown_.sunrise, shown_.sunset, shown_.sunNullPhenomenon);
}

void WeatherDayViewController::setAlertLevelForAlertView(pf::ui::View& alertView, const vbase::WSHour& hour) const {
    StepRules::showWarningIcon(alertView, hour, alerts_);
}

int WeatherDayViewController::numberOfRowsInSection(pf::ui::TableView&, int) { return static_cast<int>(shown_.hours.size()); }

// The selected row gets the larger detail cell, the others the plain one. If the dequeued cell is
// of another type the cast yields null, and null is returned; if the row is past the end the cell
// goes back unfilled.
std::shared_ptr<pf::ui::TableViewCell> WeatherDayViewController::cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                                       const pf::ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (isSelectedRow(table, indexPath)) {
        auto detail = std::dynamic_pointer_cast<WeatherHourDetailCellView>(
            table.dequeueReusableCellWithIdentifier(WeatherHourDetailCellView::kReuseIdentifier, indexPath));
        if (!detail || row >= shown_.hours.size()) return detail;
        detail->setData(shown_.hours[row], location_, isDaylightAtHour(row));
        detail->setMaxPrecipitation(maxPrecipitation_);
        setAlertLevelForAlertView(detail->alertView(), *shown_.hours[row]);
        return detail;
    }
    auto cell = std::dynamic_pointer_cast<WeatherHourCellView>(
        table.dequeueReusableCellWithIdentifier(WeatherHourCellView::kReuseIdentifier, indexPath));
    if (!cell || row >= shown_.hours.size()) return cell;
    cell->setData(*shown_.hours[row], *location_, isDaylightAtHour(row));
    setAlertLevelForAlertView(cell->alertView(), *shown_.hours[row]);
    return cell;
}

// The table's own selection is the single record of which row is expanded. Cell choice and row
// height both ask here, so a detail cell and its height go together.
bool WeatherDayViewController::isSelectedRow(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) {
    const auto selected = table.indexPathForSelectedRow();
    return selected && *selected == indexPath;
}

std::optional<double> WeatherDayViewController::heightForRowAtIndexPath(pf::ui::TableView& table,
                                                                        const pf::ui::IndexPath& indexPath) {
    return isSelectedRow(table, indexPath) ? WeatherHourDetailCellView::cellHeight() : WeatherHourCellView::cellHeight();
}

void WeatherDayViewController::didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) {
    const auto cell = table.cellForRowAtIndexPath(indexPath);
    if (!cell) return;
    // The sender travels on as an untyped pointer, so the static type fixed here matters: a
    // pointer to a different base of the cell could carry another address and could not be turned
    // back reliably in prepareForSegue.
    pf::ui::Storyboard::triggerSegueWithIdentifier(*this, kHourDetailSegue, static_cast<const pf::ui::TableViewCell*>(cell.get()));
}

void WeatherDayViewController::prepareHourDetail(WeatherHourDetailViewController& detail, std::size_t row) const {
    shown_.prepareHourDetail(detail, location_, maxPrecipitation_, alerts_, row);
}

// The cast lets segues to other screens pass without effect. The row is found from the sender and
// checked again, as the sender need not belong to a row that still has an hour.
void WeatherDayViewController::prepareForSegue(pf::ui::StoryboardSegue& segue, const void* sender) {
    auto* detail = dynamic_cast<WeatherHourDetailViewController*>(segue.destinationViewController().get());
    if (!detail || !tableView) return;
    const auto indexPath = SegueSender::rowOf(*tableView, sender);
    if (!indexPath || static_cast<std::size_t>(indexPath->row) >= shown_.hours.size()) return;
    prepareHourDetail(*detail, static_cast<std::size_t>(indexPath->row));
    sendEvent("Open hour details", "");
}

// Flips the stored value, not the member, so the member is brought back in line with the defaults
// before the panel moves.
void WeatherDayViewController::toggleDayDetailView() {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    const bool hidden = !defaults.boolForKey(kHiddenKey);
    defaults.setBool(hidden, kHiddenKey);
    dayDetailViewHidden_ = hidden;
    configureDayDetailview();
    sendEvent("Popup", hidden ? "hide" : "show");
}

void WeatherDayViewController::configureDayDetailview() {
    if (auto item = navigationItem().rightBarButtonItem()) {
        item->setImage(ForecastImages::named(dayDetailViewHidden_ ? "ic_down" : "ic_up"));
    }
    // Finishes pending layout first, so that the animation below covers only the panel's own move
    // and not unrelated changes.
    view().layoutIfNeeded();
    pf::ui::View::animateWithDuration(kPanelDuration, [this] {
        if (dayDetailViewShadow) dayDetailViewShadow->setAlpha(dayDetailViewShadow->alpha() < 1 ? 1 : 0);
        // The new offset moves nothing by itself. Marking the layout as needed and running it
        // inside the block makes viewDidLayoutSubviews set the frames there, which is what
        // animates them.
        topConstraint = dayDetailViewHidden_ ? -dayDetailViewHeightConstraint : 0;
        view().setNeedsLayout();
        view().layoutIfNeeded();
        if (dayDetailController_) {
            // Closing the popup resets dayDetailController_, so this copy is needed to reach its
            // view afterwards. The close comes after topConstraint has changed and therefore
            // slides the popup towards the panel's new place.
            auto popup = dayDetailController_;
            toggleExtraDetailView();
            popup->view().setAlpha(0);
        }
    });
}

// A swipe can only close the popup. A tap opens it if needed and then passes its position on, so
// one tap both opens the popup and fills it.
void WeatherDayViewController::handleGesture(pf::ui::GestureRecognizer& recognizer) {
    if (dynamic_cast<pf::ui::SwipeGestureRecognizer*>(&recognizer)) {
        if (dayDetailController_) toggleExtraDetailView();
        return;
    }
    if (!dynamic_cast<pf::ui::TapGestureRecognizer*>(&recognizer) || recognizer.state() != pf::ui::GestureRecognizer::State::Ended) {
        return;
    }
    // Measured in the panel's own coordinates, which is what columnAtX is given later.
    const double x = recognizer.locationInView(dayDetailView.get()).x;
    // Opening must come first, because updateExtraDetailViewForX fills only a popup that exists. A
    // tap outside the columns while it is closed opens it and closes it again at once: the column
    // is 0 and lastpress_ is still 0.
    if (!dayDetailController_) toggleExtraDetailView();
    updateExtraDetailViewForX(x);
}

void WeatherDayViewController::toggleExtraDetailView() {
    if (dayDetailController_) closePopup();
    else openPopup();
}

// Without a storyboard, a controller or a panel nothing changes and the popup still counts as
// closed.
void WeatherDayViewController::openPopup() {
    auto made = storyboard() ? storyboard()->instantiate<WeatherDayDetailController>("weatherDayDetailController") : nullptr;
    if (!made || !dayDetailView) return;
    dayDetailController_ = made;
    pf::ui::View& popup = made->view();
    popup.setAlpha(1);
    view().insertSubviewBelow(made->viewPtr(), dayDetailView.get());
    // Sits directly above the table and so beneath the popup and the panel. It starts transparent
    // and fades in with the slide. closePopup gives it up, so each opening after a close builds a
    // new one.
    if (!backgroundView_) {
        backgroundView_ = std::make_shared<pf::ui::View>(view().bounds());
        backgroundView_->setBackgroundColor(pf::Color::colorWithWhite(0, 0.5));
        backgroundView_->setAlpha(0);
        view().insertSubviewAbove(backgroundView_, tableView.get());
    }
    // The swipe belongs to this popup's view. closePopup removes and resets it, so the next popup
    // gets its own.
    if (!swipe_) {
        auto weak = weakSelf();
        swipe_ = std::make_shared<pf::ui::SwipeGestureRecognizer>([weak](pf::ui::GestureRecognizer& swipe) {
            if (auto self = weak.lock()) self->handleGesture(swipe);
        });
        swipe_->setDirection(pf::ui::SwipeGestureRecognizer::Up);
        popup.addGestureRecognizer(swipe_);
    }
    // The popup starts level with the panel's top, hidden behind it, and moves down by the panel's
    // height. With a safe top of 64 and a shown panel of 200, it goes from y 64 to y 264.
    const double top = view().safeAreaInsets().top + topConstraint;
    const double height = made->preferredContentSize().height;
    popup.setFrame({0, top, view().bounds().width, height});
    // Arranges the popup's contents at their final size before the slide, so that only the frame
    // moves.
    popup.layoutIfNeeded();
    pf::ui::View::animateWithDuration(kPopupDuration, [this, &popup, top] {
        pf::Rect frame = popup.frame();
        frame.y = top + dayDetailViewHeightConstraint;
        popup.setFrame(frame);
        if (backgroundView_) backgroundView_->setAlpha(1);
    });
}

// Expects an open popup, since dayDetailController_ is used without a check; toggleExtraDetailView
// makes that sure.
void WeatherDayViewController::closePopup() {
    auto popup = dayDetailController_;
    if (swipe_) popup->view().removeGestureRecognizer(swipe_.get());
    swipe_.reset();
    // Forgets the column, so that the next tap on the same one fills the new popup instead of
    // closing it.
    lastpress_ = 0;
    const double top = view().safeAreaInsets().top + topConstraint;
    auto weak = weakSelf();
    auto dimming = backgroundView_;
    // Gone from the screen's state at once; the views leave when the slide ends. The completion
    // holds nothing strongly: the animation lives on the popup's own layer, and a screen that goes
    // mid-slide must take popup and animation with it.
    dayDetailController_.reset();
    backgroundView_.reset();
    // Now the owner of the controller until the slide ends. Without this entry nothing on the
    // screen would keep it, as dayDetailController_ was just reset.
    closingPopups_.push_back(popup);
    // Used only to compare addresses when the entry is erased, and not dereferenced.
    const WeatherDayDetailController* closing = popup.get();
    std::weak_ptr<pf::ui::View> popupView = popup->viewPtr();
    std::weak_ptr<pf::ui::View> dimmingView = dimming;
    pf::ui::View::animateWithDuration(
        kPopupDuration, 0, {},
        [popup, dimming, top, this] {
            pf::Rect frame = popup->view().frame();
            // Ends with the popup's lower edge on the panel's lower edge. With the panel's bottom
            // at 264 and a popup 150 high, y becomes 114, so the popup lies behind the panel when
            // it is removed.
            frame.y = top + dayDetailViewHeightConstraint - frame.height;
            popup->view().setFrame(frame);
            if (dimming) dimming->setAlpha(0);
        },
        [weak, closing, popupView, dimmingView](bool) {
            // The views are taken down before the screen is looked up, so they leave their parent
            // even if the screen has already gone. Only the entry in closingPopups_ needs the
            // screen.
            if (auto view = popupView.lock()) view->removeFromSuperview();
            if (auto view = dimmingView.lock()) view->removeFromSuperview();
            auto self = weak.lock();
            if (!self) return;
            std::erase_if(self->closingPopups_, [closing](const auto& kept) { return kept.get() == closing; });
        });
}

// Decides what a tap on a column does. With the popup just opened, lastpress_ is 0: a tap on
// column 2 fills it with the day and stores 2, a tap on column 3 switches to the next night, and a
// second tap on 3 closes it.
void WeatherDayViewController::updateExtraDetailViewForX(double x) {
    if (!dayDetailView) return;
    const char* const labels[] = {"unknown", "last night", "today", "next night"};
    const int column = dayDetailView->columnAtX(x);
    const char* label = labels[column];
    if (column == lastpress_) {
        if (dayDetailController_) toggleExtraDetailView();
    } else {
        lastpress_ = column;
        if (column != 0 && dayDetailController_) {
            // Columns 1 and 2 both use the selected day and its hours and differ only in the last
            // argument, true for the night. Column 3 takes the next day's record and nextHours,
            // again as a night; with fewer than two days it passes null.
            std::shared_ptr<vbase::WSDay> first = shown_.days.empty() ? nullptr : shown_.days.front();
            if (column == 1) dayDetailController_->setData(first, shown_.hours, true);
            if (column == 2) dayDetailController_->setData(first, shown_.hours, false);
            if (column == 3) dayDetailController_->setData(shown_.days.size() < 2 ? nullptr : shown_.days[1], shown_.nextHours, true);
            const pf::Rect frame = dayDetailView->column(column).frame();
            // The indicator is centred on the tapped column: one starting at 125 and 125 wide
            // gives 187.5. A middle of 0, as from a column with an empty frame, leaves the
            // indicator where it is.
            const double middle = frame.x + frame.width / 2;
            if (middle != 0) {
                auto popup = dayDetailController_;
                // Lays out the newly filled contents first, so that the animation moves the
                // indicator alone.
                popup->view().layoutIfNeeded();
                pf::ui::View::animateWithDuration(kPopupDuration, [popup, middle] {
                    popup->setPositionIndicatorCenter(middle);
                    popup->view().layoutIfNeeded();
                });
            }
        }
    }
    // Sent for a closing tap as well, and as "unknown" for a tap outside the columns.
    sendEvent("Popup details", label);
}

void WeatherDayViewController::alertButtonAction(pf::ui::View& sender) {
    if (!tableView || !sender.superview()) return;
    // A view's center is given in its parent's coordinates, so the conversion to the table starts
    // from the superview and not from the button.
    const pf::Point centre = sender.superview()->convertPointToView(sender.center(), tableView.get());
    const auto indexPath = tableView->indexPathForRowAtPoint(centre);
    // A button outside every row has no step to show warnings of.
    if (!indexPath || static_cast<std::size_t>(indexPath->row) >= shown_.hours.size()) return;
    const pf::Array warnings = StepRules::warningsFor(*shown_.hours[static_cast<std::size_t>(indexPath->row)], alerts_);
    // A step without matching warnings opens no screen.
    if (warnings.empty()) return;
    auto alerts = pf::ui::Storyboard::named("alerts");
    auto detail = alerts ? alerts->instantiate<AlertDetailViewController>("alertDetailViewController") : nullptr;
    if (!detail) return;
    detail->setPreferredContentSize(preferredContentSize());
    detail->setAlerts(StepRules::groupedByType(warnings));
    detail->setTitle(location_ ? location_->name().value_or("") : "");
    if (pf::ui::NavigationController* navigation = navigationController()) navigation->pushViewController(detail, true);
}

// Returning null means no preview. The detail is prepared just as for the segue, but the "Open
// hour details" event is not sent from here.
std::shared_ptr<pf::ui::ViewController> WeatherDayViewController::viewControllerForLocation(pf::ui::PreviewingContext& context,
                                                                                            const pf::Point& location) {
    if (!tableView || !storyboard()) return nullptr;
    const auto indexPath = tableView->indexPathForRowAtPoint(location);
    if (!indexPath || static_cast<std::size_t>(indexPath->row) >= shown_.hours.size()) return nullptr;
    const auto cell = tableView->cellForRowAtIndexPath(*indexPath);
    if (!cell) return nullptr;
    auto detail = storyboard()->instantiate<WeatherHourDetailViewController>(WeatherHourDetailViewController::kStoryboardIdentifier);
    if (!detail) return nullptr;
    prepareHourDetail(*detail, static_cast<std::size_t>(indexPath->row));
    // Names the pressed row as the part of the table from which the preview grows.
    context.setSourceRect(cell->frame());
    return detail;
}

// Receives the controller built for the preview, which already has its data, so it only needs
// showing.
void WeatherDayViewController::commitViewController(pf::ui::PreviewingContext&, std::shared_ptr<pf::ui::ViewController> controller) {
    show(std::move(controller));
}

// The gate is asked again for every event, so a change of its state takes effect without reopening
// the screen.
void WeatherDayViewController::sendEvent(const std::string& action, const std::string& label) const {
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory(kCategory, action, label);
}

}  // namespace app
