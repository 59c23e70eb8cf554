/*
 * Lists the warnings of one place for today and the next two days, one row for each warning type,
 * under a header coloured by the highest severity. setAlerts drives it: it loads the view, filters
 * and groups the warnings, then updates header, weekdays, size and table. The place has to be set
 * first, because its time zone decides where the days begin. The list can sit inside a container
 * or be presented on its own as a popover or full screen, and the presentation methods decide
 * which close button it gets. A tap on a row opens the details of that type.
 */
#include "Veltrano/forecast/page/AlertListTableController.h"

#include <algorithm>

#include "Veltrano/forecast/common/ForecastStoryboard.h"
#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/forecast/page/PageImages.h"
#include "Veltrano/forecast/warnings/AlertDetailViewController.h"
#include "Veltrano/forecast/warnings/AlertOverviewCellView.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "VeltranoBaseFramework/data/extensions/Base64.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoProxy.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/URL.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/presentation/PresentationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Device.h"

namespace app {
namespace {

// Decides orientation, the footer and the way the details open.
bool onTablet() { return pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad; }

// White text, because the labels made here sit on the coloured header.
std::shared_ptr<pf::ui::Label> cellLabel(double size, bool bold, pf::TextAlignment alignment = pf::TextAlignment::Left) {
    auto label = std::make_shared<pf::ui::Label>();
    label->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
    label->setTextColor(pf::Color::whiteColor());
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

AlertListTableController::AlertListTableController() = default;
AlertListTableController::~AlertListTableController() = default;

unsigned AlertListTableController::supportedInterfaceOrientations() const {
    // Phones stay in portrait; tablets turn freely.
    return onTablet() ? pf::ui::InterfaceOrientationMaskAll : pf::ui::InterfaceOrientationMaskPortrait;
}

void AlertListTableController::loadView() {
    // The platform's root view, which reports layout to the controller.
    ViewController::loadView();
    pf::ui::View* root = &view();
    // The views are made in code, without frames; viewDidLayoutSubviews places them once the
    // bounds are known.
    tableView_ = std::make_shared<pf::ui::TableView>();
    // Lets the table make cells by itself when none is free for reuse, so cellForRowAtIndexPath
    // doesn't have to create any.
    tableView_->registerCell(AlertOverviewCellView::kReuseIdentifier,
                             [](const std::string& identifier) { return std::make_shared<AlertOverviewCellView>(identifier); });
    headerView_ = std::make_shared<pf::ui::View>();
    headerTitleLabel_ = cellLabel(15, true);
    headerDayContainer_ = std::make_shared<pf::ui::View>();
    // One label for each of the three days that setAlerts asks for; the two counts belong
    // together.
    for (int i = 0; i < 3; ++i) {
        headerLabels_.push_back(cellLabel(11, false, pf::TextAlignment::Center));
        headerDayContainer_->addSubview(headerLabels_.back());
    }
    closeButton_ = std::make_shared<pf::ui::Button>();
    headerView_->addSubview(headerTitleLabel_);
    headerView_->addSubview(headerDayContainer_);
    headerView_->addSubview(closeButton_);
    footerView_ = std::make_shared<pf::ui::View>();
    stormbellButton_ = std::make_shared<pf::ui::Button>();
    stormbellButton_->titleLabel().setFont(pf::Font::systemFontOfSize(13));
    stormbellButton_->titleLabel().setNumberOfLines(2);
    footerView_->addSubview(stormbellButton_);
    // Header and footer are added after the table and therefore lie above it.
    root->addSubview(tableView_);
    root->addSubview(headerView_);
    root->addSubview(footerView_);
}

void AlertListTableController::viewDidLoad() {
    ViewController::viewDidLoad();
    headerTitleLabel_->setText(ForecastTexts::localized("Warnings"));
    view().setBackgroundColor(Colors::background());
    tableView_->setBackgroundColor(Colors::background());
    headerDayContainer_->setBackgroundColor(Colors::background());
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->setRowHeight(kRowHeight);

    // Has an effect only if the list is already inside a navigation controller. When setAlerts
    // loads the view earlier than that, viewWillAppear makes up for the close button.
    becomePresentationDelegate();
    // Held as the base type that shared_from_this gives and cast back in the handler. The weak
    // reference keeps the button from holding its own controller alive.
    std::weak_ptr<pf::ui::ViewController> weak = shared_from_this();
    if (stormbellButton_) {
        stormbellButton_->setTitle(ForecastTexts::localized("Check out Stormbell for severe weather warnings!"));
        stormbellButton_->addTarget(pf::ui::Control::TouchUpInside, [weak](pf::ui::Control&, const pf::ui::Event*) {
            if (auto list = std::dynamic_pointer_cast<AlertListTableController>(weak.lock())) list->stormbellButtonAction();
        });
    }
    navigationItem().setBackButtonTitle(ForecastTexts::localized("Back"));
    if (onTablet() && footerView_) {
        // The sister application's invitation is for phones only.
        footerView_->removeFromSuperview();
        footerView_.reset();
        stormbellButton_.reset();
    }
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory("Main", "Open alerts", "");
}

// Makes the list answer the questions about how it is presented, which come back through
// adaptivePresentationStyle and prepareForPopoverPresentation.
void AlertListTableController::becomePresentationDelegate() {
    auto* navigation = navigationController();
    if (!navigation) return;
    const auto self = std::dynamic_pointer_cast<AlertListTableController>(shared_from_this());
    // A popover has a delegate of its own that covers both questions, so the general presentation
    // controller is used only when there is no popover.
    if (auto* popover = navigation->popoverPresentationController()) {
        popover->setDelegate(self);
        popover->setBackgroundColor(Colors::background());
        return;
    }
    navigation->presentationController().setDelegate(self);
}

void AlertListTableController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // A list made before it was wrapped and presented missed the presentation's questions; it
    // settles its close button by the presentation it ended up in.
    auto* navigation = navigationController();
    // Goes on only when the list is the first screen of a navigation controller that was itself
    // presented. Inside a container, or pushed onto another stack, the close button is left to
    // others.
    if (!navigation || !navigation->presentingViewController() || navigation->viewControllers().empty() ||
        navigation->viewControllers().front().get() != this) {
        return;
    }
    // Presented on its own, no container wires the header's close button: it closes the list.
    if (!closeButtonWired_) {
        // The view can appear many times, for example on coming back from a detail. Without the
        // flag each appearance would add another target and one tap would dismiss repeatedly.
        closeButtonWired_ = true;
        std::weak_ptr<pf::ui::ViewController> weak = shared_from_this();
        closeButton_->addTarget(pf::ui::Control::TouchUpInside, [weak](pf::ui::Control&, const pf::ui::Event*) {
            if (auto list = std::dynamic_pointer_cast<AlertListTableController>(weak.lock())) list->dismiss();
        });
    }
    // Checked against the style actually in effect, not the one asked for. A popover needs no stop
    // button; any other style gets one unless the bar already has a left item.
    if (navigation->presentationController().effectivePresentationStyle() == Style::Popover) {
        navigationItem().setLeftBarButtonItem(nullptr);
    } else if (navigationItem().leftBarButtonItems().empty()) {
        addStopButton(*this);
    }
}

// The button goes onto the given screen, which can be another controller than this one, but it is
// always this list that gets dismissed.
void AlertListTableController::addStopButton(pf::ui::ViewController& screen) {
    std::weak_ptr<pf::ui::ViewController> weak = shared_from_this();
    screen.navigationItem().setLeftBarButtonItem(
        pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Stop, [weak](pf::ui::BarButtonItem&) {
            if (auto list = std::dynamic_pointer_cast<AlertListTableController>(weak.lock())) list->dismiss();
        }));
}

void AlertListTableController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    const pf::Rect bounds = view().bounds();
    // The header starts below the safe area, so a status bar or notch doesn't cover it.
    const double top = view().safeAreaInsets().top;
    const double w = bounds.width;
    headerView_->setFrame({0, top, w, kHeaderHeight});
    headerTitleLabel_->setFrame({12, 3, w - 60, 18});
    // The right 44 points stay free for the close button, which is 30 wide and starts 40 from the
    // edge.
    headerDayContainer_->setFrame({0, 23, w - 44, 19});
    // Three equal columns after a left margin of 12. At a width of 320 each is 88 wide, starting
    // at 12, 100 and 188 and ending at 276, where the close button's space begins.
    const double day = (w - 44 - 12) / 3;
    for (std::size_t i = 0; i < headerLabels_.size(); ++i) headerLabels_[i]->setFrame({12 + day * static_cast<double>(i), 2, day, 15});
    closeButton_->setFrame({w - 40, 7, 30, 30});
    const double footer = footerView_ ? kFooterHeight : 0;
    const double below = top + kHeaderHeight;
    // Never negative, even when the view is briefly lower than header and footer together.
    tableView_->setFrame({0, below, w, std::max(0.0, bounds.height - below - footer)});
    if (footerView_) {
        footerView_->setFrame({0, bounds.height - footer, w, footer});
        stormbellButton_->setFrame({12, 8, w - 24, footer - 16});
    }
}

// Call this before setAlerts; the warnings already grouped aren't sorted anew for the new place.
void AlertListTableController::setLocation(std::shared_ptr<vbase::LocationResult> location) {
    location_ = std::move(location);
    setTitle(location_ ? location_->name().value_or("") : "");
}

void AlertListTableController::setAlerts(const pf::Array& given) {
    // Callers fill the list before presenting it, and the header, labels and table used below
    // exist only once the view is loaded.
    loadViewIfNeeded();
    view().setNeedsDisplay();
    const auto named = location_ ? ForecastTexts::zoneOf(*location_) : std::nullopt;
    // A place without a zone, or no place at all, has its days counted in GMT.
    const pf::TimeZone zone = named.value_or(pf::TimeZone::forSecondsFromGMT(0));
    // Keeps only the warnings that touch the three days starting today.
    alerts_ = vbase::OVAlertService::alertsForRange(vbase::OVTimeRange::timeRangeFromDay(0, 3, zone), given);

    // Built anew on each call, so nothing from an earlier place or update remains.
    combinedAlerts_.clear();
    // The rows show each type's title, which the warning-text proxy knows.
    const auto proxy = vbase::OVAlertService::sharedManager().infoProxy();
    for (const auto& value : alerts_) {
        const pf::ObjectPtr* object = value.object();
        auto alert = object ? std::dynamic_pointer_cast<vbase::OVAlertDescriptor>(*object) : nullptr;
        // Values that aren't warning descriptors get no row.
        if (!alert) continue;
        // A delegate that is already set is respected here.
        if (proxy && !alert->delegate()) alert->setDelegate(std::shared_ptr<pf::Object>(proxy));
        // Warnings without a type share one row under type 0.
        const std::int64_t type = alert->type() ? alert->type()->integerValue() : 0;
        // A plain search in a vector keeps the rows in the order in which their types first
        // appear: types 3, 1, 3 give a row for 3 with two warnings and then a row for 1 with one.
        auto row = std::find_if(combinedAlerts_.begin(), combinedAlerts_.end(), [type](const auto& entry) { return entry.first == type; });
        if (row == combinedAlerts_.end()) {
            combinedAlerts_.emplace_back(type, Warnings{});
            row = std::prev(combinedAlerts_.end());
        }
        row->second.push_back(alert);
    }
    updateHeader(StepRules::highestSeverity(alerts_));
    updateWeekdays();
    const double footer = footerView_ ? kFooterHeight : 0;
    // Sized to show every row without scrolling where the presentation allows it: two rows ask for
    // the header, twice the row height and the footer, if there is one.
    setPreferredContentSize({kWidth, kHeaderHeight + kRowHeight * static_cast<double>(combinedAlerts_.size()) + footer});
    // Must follow the regrouping, since the table reads combinedAlerts_ for its row count and
    // contents.
    tableView_->reloadData();
    view().setNeedsLayout();
}

void AlertListTableController::updateHeader(std::int64_t level) {
    // Levels 1 and 2 have their own look; every other value uses that of level 3. Colour and both
    // button images take the same number, so they can't disagree.
    const int shown = level == 1 || level == 2 ? static_cast<int>(level) : 3;
    headerView_->setBackgroundColor(shown == 1 ? Colors::alertLevel1() : shown == 2 ? Colors::alertLevel2() : Colors::alertLevel3());
    closeButton_->setImage(PageImages::named(pf::format("warn-close-lev%d", shown)));
    closeButton_->setBackgroundImage(PageImages::named(pf::format("warn-close-lev%d-background", shown)));
}

void AlertListTableController::updateWeekdays() {
    // Made once and kept. The fixed pattern set last gives the full weekday name and replaces the
    // style chosen just before it.
    if (!df_) {
        df_ = std::make_unique<pf::DateFormatter>();
        df_->setTimeZone(pf::TimeZone::defaultTimeZone());
        df_->setStyles(pf::DateFormatter::Style::Medium, pf::DateFormatter::Style::None);
        df_->setDateFormat("EEEE");
    }
    try {
        const auto named = location_ ? ForecastTexts::zoneOf(*location_) : std::nullopt;
        const pf::TimeZone zone = named.value_or(pf::TimeZone::defaultTimeZone());
        // Set on every call, because the place may have changed since the formatter was made.
        df_->setTimeZone(zone);
        // Today and the next two calendar days on the location's clock; counting 24 hours
        // would name one day twice across a clock change.
        pf::Calendar calendar(zone);
        const pf::Date today = calendar.startOfDay(pf::Environment::current().clock().now());
        for (int day = 0; day < static_cast<int>(headerLabels_.size()); ++day) {
            pf::Calendar::Components noon;
            noon.day = day;
            // Noon keeps a distance from midnight: even if a clock change moves the result by an
            // hour, it stays on the same day and gives the right name.
            noon.hour = 12;
            const auto date = calendar.dateByAdding(noon, today);
            if (date) headerLabels_[static_cast<std::size_t>(day)]->setText(df_->stringFromDate(*date));
        }
    } catch (const std::exception& failure) {
        // The labels not reached keep their previous text; the warnings themselves aren't
        // affected.
        pf::Log::write(std::string("AlertListTableController: weekdays: ") + failure.what());
    }
}

// One row for each warning type, not for each warning.
int AlertListTableController::numberOfRowsInSection(pf::ui::TableView&, int) { return static_cast<int>(combinedAlerts_.size()); }

std::shared_ptr<pf::ui::TableViewCell> AlertListTableController::cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                                       const pf::ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(AlertOverviewCellView::kReuseIdentifier, indexPath);
    auto* row = dynamic_cast<AlertOverviewCellView*>(cell.get());
    const auto index = static_cast<std::size_t>(indexPath.row);
    // The row receives all warnings of its type. The index is checked in case the table asks with
    // a path from before the last regrouping.
    if (row && index < combinedAlerts_.size()) row->setData(combinedAlerts_[index].second, location_);
    return cell;
}

std::optional<double> AlertListTableController::heightForRowAtIndexPath(pf::ui::TableView&, const pf::ui::IndexPath&) {
    // The same height that setAlerts uses for the preferred size; change them together.
    return kRowHeight;
}

void AlertListTableController::didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto index = static_cast<std::size_t>(indexPath.row);
    // Guards the access below against a row that no longer exists.
    if (index >= combinedAlerts_.size()) return;
    const auto& [key, warnings] = combinedAlerts_[index];
    const auto proxy = vbase::OVAlertService::sharedManager().infoProxy();
    // Set on every warning of the row, replacing a delegate that was already there, whereas
    // setAlerts fills only empty ones.
    for (const auto& warning : warnings) warning->setDelegate(std::shared_ptr<pf::Object>(proxy));
    auto board = pf::ui::Storyboard::named(ForecastStoryboard::kAlerts);
    auto detail = board ? board->instantiate<AlertDetailViewController>(ForecastStoryboard::kAlertDetail) : nullptr;
    if (!detail) return;
    // Passes on just the tapped type as a single group, with its warnings in list order.
    detail->setAlerts(AlertGroups{{key, warnings}});
    detail->setTitle(location_ ? location_->name().value_or("") : "");
    if (onTablet()) {
        // On a tablet the detail opens in the list's own navigation, and the size asks its popover
        // to fit.
        detail->setPreferredContentSize({320, 400});
        if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
        return;
    }
    // On a phone the list lives in the container's overlay; the detail goes on the page's stack.
    pf::ui::NavigationController* navigation = parentViewController() ? parentViewController()->navigationController() : nullptr;
    // Falls back to the list's own navigation when it has no parent or the parent isn't on a
    // stack.
    if (!navigation) navigation = navigationController();
    if (navigation) navigation->pushViewController(detail, true);
}

// Packs the place into a link for the sister application: dictionary to JSON, JSON to Base64, then
// into the query of the link. No place, failed JSON or an exception gives none, and the caller
// goes on to the store page.
std::optional<std::string> AlertListTableController::sisterLink() const {
    if (!location_) return std::nullopt;
    try {
        const auto json = pf::JSON::write(pf::Value(location_->asDict()));
        if (!json) return std::nullopt;
        const std::string encoded = vbase::NewBase64Encode(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(json->data()), json->size()), false);
        // Base64 text can contain "+", "/" and "=", which mean something else in a query, so it
        // has to be percent-encoded before it goes in.
        return pf::format(kSisterLinkFormat, pf::URL::percentEncodeQueryValue(encoded));
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("AlertListTableController: no link for the location: ") + failure.what());
        return std::nullopt;
    }
}

// Opens the sister application with the place if it is installed and a link can be built. In every
// other case it falls through to the store page.
void AlertListTableController::stormbellButtonAction() {
    auto& application = pf::ui::Application::shared();
    const auto scheme = pf::URL::parse(kSisterScheme);
    if (scheme && application.canOpenURL(*scheme)) {
        // The list's own location goes along, not whichever the store has as current.
        if (const auto link = sisterLink()) {
            if (const auto url = pf::URL::parse(*link)) {
                application.openURL(*url);
                return;
            }
        }
    }
    const auto delegate = AppDelegate::shared();
    // One branch of the choice is a temporary, so the result is a list of its own, which the const
    // reference keeps alive to the end of the method.
    const auto& ids = delegate ? delegate->settings().sisterAppStoreIDs : std::vector<std::string>{};
    // Only the first id is used; with an empty list the tap does nothing.
    if (!ids.empty()) AppDelegate::openAppStoreWithAppID(ids.front());
}

void AlertListTableController::dismiss() { dismissViewController(true); }

// Finds the screen whose navigation item shows the bar buttons: the root of a navigation
// controller, or the controller itself if it is a plain one. An empty stack gives null, which both
// callers check.
pf::ui::ViewController* AlertListTableController::firstScreenOf(pf::ui::ViewController& presented) {
    if (auto* navigation = dynamic_cast<pf::ui::NavigationController*>(&presented)) {
        return navigation->viewControllers().empty() ? nullptr : navigation->viewControllers().front().get();
    }
    return &presented;
}

std::optional<pf::ui::AdaptivePresentationControllerDelegate::Style> AlertListTableController::adaptivePresentationStyle(
    pf::ui::PresentationController& controller, const pf::ui::TraitCollection&) {
    pf::ui::ViewController* first = firstScreenOf(controller.presentedViewController());
    // Full screen has no outside to tap, so a way to close is needed. A left button that is
    // already there stays.
    if (first && first->navigationItem().leftBarButtonItems().empty()) addStopButton(*first);
    return Style::FullScreen;
}

// The counterpart of adaptivePresentationStyle: it takes away a stop button left from a
// full-screen presentation.
void AlertListTableController::prepareForPopoverPresentation(pf::ui::PopoverPresentationController& controller) {
    // A popover closes with a tap outside it.
    if (pf::ui::ViewController* first = firstScreenOf(controller.presentedViewController())) {
        first->navigationItem().setLeftBarButtonItem(nullptr);
    }
}

}  // namespace app
