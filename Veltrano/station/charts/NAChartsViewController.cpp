/*
 * Stacks the station's charts in one scroll view that moves both ways, while title bands, value
 * columns and the day header are held in place against it. createChartForSize is the rebuild path:
 * it reads the order, drops kinds the device lacks, lays out the rest from top to bottom and hands
 * each its group of the history. A new device, a new size, an appearance and a data notice lead
 * there, while a history delivery only refills the charts. The views held in place are tracked as
 * raw pointers in three lists, so a view must leave its list before it is destroyed.
 */
#include "Veltrano/station/charts/NAChartsViewController.h"

#include <algorithm>
#include <cmath>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/station/charts/NAChartView.h"
#include "Veltrano/station/charts/NAChartsSortViewController.h"
#include "Veltrano/station/charts/StationChartOrder.h"
#include "Veltrano/station/charts/StationImages.h"
#include "Veltrano/station/history/HistoryDataReceiver.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"

namespace app {

namespace {

constexpr double kDay = 86400;
const pf::Color kWeekdayYellow{1.0, 0.86667, 0.0, 1};

std::string localized(const std::string& key) { return pf::Bundle::forDeliverable("Veltrano").localizedString(key); }

// The group's array, none when the history has none or something else there.
std::optional<pf::Array> groupOf(const std::optional<pf::Dictionary>& history, const char* group) {
    if (!history) return std::nullopt;
    const pf::Value* found = pf::find(*history, group);
    if (!found || !found->array()) return std::nullopt;
    return *found->array();
}

}  // namespace

// The screen's view: a scroll view whose layout passes reach the screen, which keeps its fixed
// views in place there (as a controller's own root view would).
class NAChartsViewController::Scroller : public pf::ui::ScrollView {
public:
    explicit Scroller(const pf::Rect& frame, NAChartsViewController& screen) : ScrollView(frame), screen_(&screen) {}
    void layoutSubviews() override {
        ScrollView::layoutSubviews();
        if (screen_) screen_->viewDidLayoutSubviews();
    }
    void detach() { screen_ = nullptr; }

private:
    NAChartsViewController* screen_;
};

std::shared_ptr<NAChartsViewController> NAChartsViewController::initWithDeviceId(std::string deviceId) {
    auto screen = std::make_shared<NAChartsViewController>();
    screen->deviceId_ = std::move(deviceId);
    screen->dataReceiver_ = HistoryDataReceiver::initWithDeviceId(screen->deviceId_);
    // The delegate is handed over as a shared pointer to the screen, which a constructor could not
    // supply, so this step follows make_shared.
    screen->dataReceiver_->setDelegate(screen);
    return screen;
}

NAChartsViewController::NAChartsViewController() {
    doInit();
}

NAChartsViewController::~NAChartsViewController() {
    // Both the layout callback and the scroll delegate are raw pointers to this screen. A scroll
    // view still held elsewhere would call into a destroyed object if they stayed set. The cast
    // gives null when loadView never ran.
    if (auto* scroller = dynamic_cast<Scroller*>(scrollViewer_.get())) {
        scroller->detach();
        scroller->setDelegate(nullptr);
    }
}

void NAChartsViewController::awakeFromNib() {
    ViewController::awakeFromNib();
    doInit();
}

// Runs from the constructor and again from awakeFromNib, so it may hold only steps that can be
// repeated. It empties the pointer lists without touching the views themselves.
void NAChartsViewController::doInit() {
    nonHorizontalScrollingViews_.clear();
    nonVerticalScrollingViews_.clear();
    yAxisViews_.clear();
    showingLegend_ = false;
}

bool NAChartsViewController::onTablet() const {
    return pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad;
}

// ---- Device ----

void NAChartsViewController::setCurrentLocation(std::shared_ptr<vbase::LocationResult> location) {
    // No location, or one that is not such a station, clears the device.
    setDeviceId(location && location->isNetatmoStation() ? location->deviceId() : std::nullopt);
}

void NAChartsViewController::setDeviceId(const std::optional<std::string>& deviceId) {
    // None and an empty string mean the same here, so clearing a screen that has no device does
    // nothing.
    if (deviceId.value_or("") == deviceId_) return;
    // Cut off before the receiver is dropped, so that a late answer for the former device is not
    // delivered here.
    if (dataReceiver_) dataReceiver_->setDelegate({});
    dataReceiver_.reset();
    deviceId_ = deviceId.value_or("");
    lastHistoryData_.reset();
    // The day header's dates follow the device's zone.
    calendar_.reset();
    df_.reset();
    dfMd_.reset();
    if (!deviceId_.empty()) {
        dataReceiver_ = HistoryDataReceiver::initWithDeviceId(deviceId_);
        // shared_from_this needs a shared pointer that already owns the screen, so a device cannot
        // be set from a constructor.
        dataReceiver_->setDelegate(std::dynamic_pointer_cast<NAChartsViewController>(shared_from_this()));
    }
    createChart();
}

// ---- Screen ----

void NAChartsViewController::loadView() {
    scrollViewer_ = std::make_shared<Scroller>(pf::ui::Screen::mainScreen().bounds(), *this);
    scrollViewer_->setAutoresizingMask(pf::ui::View::FlexibleWidth | pf::ui::View::FlexibleHeight);
    scrollViewer_->setDelegate(this);
    setView(scrollViewer_);
}

void NAChartsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The actions below are stored in the screen's own navigation item. A shared pointer in them
    // would form a cycle and keep the screen alive, so they hold it weakly and lock it for each
    // call.
    std::weak_ptr<pf::ui::ViewController> weak = weak_from_this();
    auto self = [weak] { return std::dynamic_pointer_cast<NAChartsViewController>(weak.lock()); };
    navigationItem().setLeftBarButtonItem(
        pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Stop, [self](pf::ui::BarButtonItem&) {
            if (auto screen = self()) screen->dismissButtonPressed();
        }));
    navigationItem().setRightBarButtonItem(pf::ui::BarButtonItem::withImage(
        StationImages::named("tpl_sort-list"), pf::ui::BarButtonItem::Style::Plain, [self](pf::ui::BarButtonItem&) {
            if (auto screen = self()) screen->reorderButtonPressed();
        }));
    auto& scroll = *scrollViewer_;
    scroll.setBackgroundColor(Colors::background());
    dayHeaderContainer_ = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 320, kDayHeaderHeight});
    dayHeaderContainer_->setBackgroundColor(pf::Color::clearColor());
    scroll.addSubview(dayHeaderContainer_);
    // Held against vertical scrolling only: the header still moves sideways with the charts, which
    // keeps each day above its column.
    addOnce(nonVerticalScrollingViews_, dayHeaderContainer_.get());
    scroll.setDirectionalLockEnabled(true);
    // Light indicators on the dark chart background.
    scroll.setIndicatorStyle(pf::ui::ScrollView::IndicatorStyle::White);
    double bottom = 0;
    if (onTablet()) {
        const auto delegate = AppDelegate::shared();
        if (delegate && delegate->tabBarController()) bottom = delegate->tabBarController()->tabBar().frame().height;
        // Unlike updatedToken_, this one is not dropped in viewWillDisappear. The sort screen
        // posts while it is going away, which can be before this screen has appeared again.
        sortedToken_ = pf::NotificationCenter::defaultCenter().addObserver(StationChartOrder::kWasSortedNotification, nullptr,
                                                                          [self](const pf::Notification&) {
                                                                              if (auto screen = self()) screen->chartWasSorted();
                                                                          });
    }
    scroll.setContentInset({0, 0, bottom, 0});
    scroll.setScrollIndicatorInsets({0, 0, bottom, 0});
}

void NAChartsViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    std::weak_ptr<pf::ui::ViewController> weak = weak_from_this();
    // Data notices are followed only between appearing and disappearing. One missed in the
    // meantime is made up for by the rebuild below.
    updatedToken_ = pf::NotificationCenter::defaultCenter().addObserver(
        NADataWasUpdatedNotification, nullptr, [weak](const pf::Notification& notification) {
            if (auto screen = std::dynamic_pointer_cast<NAChartsViewController>(weak.lock())) screen->netatmoDataUpdated(notification);
        });
    // The rebuild sets the content size from which scrollToToday works out the right end, so it
    // has to come first.
    createChart();
    scrollToToday();
}

void NAChartsViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    updatedToken_ = {};
}

void NAChartsViewController::viewWillTransitionToSize(const pf::Size& size, pf::ui::TransitionCoordinator& coordinator) {
    ViewController::viewWillTransitionToSize(size, coordinator);
    // The view's own bounds may still be those from before the turn, so the coming size is passed
    // on instead of going through createChart.
    createChartForSize(size);
}

unsigned NAChartsViewController::supportedInterfaceOrientations() const {
    return onTablet() ? pf::ui::InterfaceOrientationMaskAll : pf::ui::InterfaceOrientationMaskAllButUpsideDown;
}

void NAChartsViewController::dismissButtonPressed() {
    dismissViewController(true);
}

void NAChartsViewController::reorderButtonPressed() {
    if (auto* navigation = navigationController()) navigation->pushViewController(std::make_shared<NAChartsSortViewController>(), true);
}

// ---- Building ----

void NAChartsViewController::createChart() {
    // Lets a device be set before the screen is shown: nothing is built then, and viewDidAppear
    // does it later.
    if (!isViewLoaded()) return;
    createChartForSize(view().bounds().size());
}

void NAChartsViewController::readOrder() {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    std::vector<std::string> order = StationChartOrder::stored(defaults).value_or(std::vector<std::string>{});
    // This screen fills nine kinds, so eight keys or fewer must lack at least one. The whole
    // default order then replaces the stored one and is written back at once. No stored order
    // counts as zero keys. The count is taken before unknown and repeated keys are sorted out, so
    // nine entries pass whatever they name.
    if (order.size() <= 8) {
        order = StationChartOrder::defaultOrder();
        pf::Array stored;
        for (const std::string& key : order) stored.emplace_back(key);
        defaults.setObject(pf::Value(std::move(stored)), StationChartOrder::kSortingKey);
    }
    // Unknown and repeated keys stay stored but are no part of the screen.
    chartOrderArray_.clear();
    for (const std::string& key : order) {
        if (!StationChartOrder::entryFor(key)) continue;
        if (std::find(chartOrderArray_.begin(), chartOrderArray_.end(), key) != chartOrderArray_.end()) continue;
        chartOrderArray_.push_back(key);
    }
}

// Only the outdoor, rain and wind kinds depend on a module; the other kinds stay. The stored order
// is not touched, so a module added later gets its old place back when readOrder next runs.
void NAChartsViewController::removeMissingKinds() {
    auto& list = NADeviceList::gDeviceList();
    const bool outdoor = list.outdoorModuleIdOfDevice(deviceId_).has_value();
    const bool rain = !list.rainGaugeModulesOfDevice(deviceId_).empty();
    const bool wind = !list.windGaugeModulesOfDevice(deviceId_).empty();
    auto missing = [&](const std::string& key) {
        const StationChartOrder::Entry* entry = StationChartOrder::entryFor(key);
        if (!entry) return false;
        if (entry->group == StationChartOrder::kOutdoor) return !outdoor;
        if (entry->group == StationChartOrder::kRainGauge) return !rain;
        if (entry->group == StationChartOrder::kWindGauge) return !wind;
        return false;
    };
    // Walks kinds_ and not the order, since it also holds charts built for an earlier device or
    // before a module went away.
    for (auto& [key, kind] : kinds_)
        if (missing(key)) takeOffScreen(kind);
    std::erase_if(chartOrderArray_, missing);
}

// The chart and header stay owned by the kind and can be put back later, so the header's pointer
// in the list stays valid. The label is destroyed, so it must leave the list first, or
// placeFixedViews would follow a dangling pointer.
void NAChartsViewController::takeOffScreen(Kind& kind) {
    if (kind.chart) {
        kind.chart->removeFromSuperview();
        kind.chart->leftLabels()->removeFromSuperview();
    }
    if (kind.header) kind.header->removeFromSuperview();
    // Its no-data label goes with it, or it would cover the chart moved into its place.
    if (kind.noData) {
        removeFrom(nonHorizontalScrollingViews_, kind.noData.get());
        kind.noData->removeFromSuperview();
        kind.noData.reset();
    }
}

void NAChartsViewController::createChartForSize(const pf::Size& size) {
    // Only a size with both sides zero is turned away; one zero side still builds.
    if ((size.width == 0 && size.height == 0) || deviceId_.empty() || !scrollViewer_) return;
    ++rebuilds_;
    auto& list = NADeviceList::gDeviceList();
    navigationItem().setTitle(list.nameForDevice(deviceId_).value_or(""));
    readOrder();
    removeMissingKinds();
    const double least = onTablet() ? kTabletContentWidth : kPhoneContentWidth;
    // The content never gets narrower than the fixed width for the kind of device, and it grows
    // with a wider view. If the least width were 1000, a view 375.5 wide would give 1000 and one
    // 1200.5 wide would give 1200.
    const double width = std::floor(std::max(size.width, least));
    pf::Rect frame{0, dayHeaderContainer_->frame().height, width, kChartHeight};
    // The frame is passed from kind to kind with y at the top of the next free place. Each kind
    // adds its title band and its chart, the same sum that gives the content height below; change
    // one and the other must follow.
    for (const std::string& key : chartOrderArray_) frame = generateOrRearrangeChartForType(key, frame, size);
    scrollViewer_->setContentSize(
        {frame.width, dayHeaderContainer_->frame().height + (kTitleHeight + kChartHeight) * static_cast<double>(chartOrderArray_.size())});
    // Charts and headers added in the loop lie above the day header and would cover it when
    // scrolled beneath.
    scrollViewer_->bringSubviewToFront(dayHeaderContainer_.get());
    // A history the receiver already holds fills the charts at once. Without one they show the
    // no-data label until historyDataWasUpdatedForDevice brings it.
    lastHistoryData_ = dataReceiver_ ? dataReceiver_->historyDataForCurrentDevice() : std::nullopt;
    updateChartsWithHistoryData(lastHistoryData_, size);
}

pf::Rect NAChartsViewController::generateOrRearrangeChartForType(const std::string& key, pf::Rect frame, const pf::Size& size) {
    const StationChartOrder::Entry* entry = StationChartOrder::entryFor(key);
    if (!entry) return frame;
    // Creates an empty entry at first sight. Later rebuilds find the same chart and header and
    // only move them, so a chart keeps its state, such as whether its legend shows.
    Kind& kind = kinds_[key];
    if (!kind.chart) kind.chart = std::make_shared<NAChartView>(frame, entry->chartType);
    if (!kind.header) kind.header = createTitleViewAtPosition(frame.y, size);
    // At every rebuild, so that a changed unit shows.
    updateTitleView(*kind.header, StationChartOrder::chartTitle(*entry, pf::UserDefaults::standardUserDefaults()));
    kind.chart->setDeviceId(deviceId_);
    auto& scroll = *scrollViewer_;
    if (!kind.chart->superview()) scroll.addSubview(kind.chart);
    if (!kind.header->superview()) scroll.addSubview(kind.header);
    addOnce(nonHorizontalScrollingViews_, kind.header.get());
    pf::Rect band = kind.header->frame();
    // This puts the band back at the left edge of the content. placeFixedViews, at the end of the
    // rebuild, moves it to the current offset.
    band.x = frame.x;
    band.y = frame.y;
    kind.header->setFrame(band);
    frame.y += band.height;
    kind.chart->setFrame(frame);
    // The value column is a subview of the scroll view and not of the chart, so it can stay at the
    // visible right edge while the lines pass under it. Here it is put at the content's right end,
    // level with the chart's top.
    const auto& column = kind.chart->leftLabels();
    const pf::Rect own = column->frame();
    column->setFrame({frame.width - own.width, frame.y, own.width, own.height});
    if (!column->superview()) scroll.addSubview(column);
    addOnce(yAxisViews_, column.get());
    frame.y += kChartHeight;
    return frame;
}

// The band is as wide as the visible area, not the content, because it is held in place sideways.
// The label stays empty here; updateTitleView finds it by its tag and fills it in. In a view 320
// wide it spans 305, from 10 to 315.
std::shared_ptr<pf::ui::View> NAChartsViewController::createTitleViewAtPosition(double y, const pf::Size& size) const {
    auto band = std::make_shared<pf::ui::View>(pf::Rect{0, y, size.width, kTitleHeight});
    band->setBackgroundColor(Colors::header());
    band->setAutoresizingMask(pf::ui::View::FlexibleWidth);
    auto label = std::make_shared<pf::ui::Label>(pf::Rect{10, 0, size.width - 15, kTitleHeight});
    label->setTag(kTitleLabelTag);
    label->setFont(pf::Font::systemFontOfSize(16));
    label->setTextColor(pf::Color::whiteColor());
    label->setBackgroundColor(pf::Color::clearColor());
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    band->addSubview(label);
    return band;
}

void NAChartsViewController::updateTitleView(pf::ui::View& view, const std::string& title) {
    if (auto* label = dynamic_cast<pf::ui::Label*>(view.viewWithTag(kTitleLabelTag))) label->setText(title);
}

// Ends every rebuild and also serves each history delivery. Without a history every group is none,
// so each chart on screen gets the no-data label.
void NAChartsViewController::updateChartsWithHistoryData(const std::optional<pf::Dictionary>& history, const pf::Size& size) {
    const auto hand = [&](const char* key, const std::optional<pf::Array>& measures) {
        const auto found = kinds_.find(key);
        // Only kinds on screen: a kind the device lacks keeps no label.
        if (found == kinds_.end() || !found->second.chart || !found->second.chart->superview()) return;
        setMeasuresForChart(measures, found->second, size);
    };
    const auto indoor = groupOf(history, StationChartOrder::kIndoor);
    for (const char* key : {"NAchartPositionIndoorTemperature", "NAchartPositionIndoorHumidity", "NAchartPositionIndoorPressure",
                            "NAchartPositionIndoorCO2", "NAchartPositionIndoorNoise"})
        hand(key, indoor);
    // Must follow the indoor charts: the header takes its first day, number of days and column
    // width from the indoor temperature chart, which setMeasures has just worked out.
    updateDayHeaderContainer();
    const auto outdoor = groupOf(history, StationChartOrder::kOutdoor);
    hand("NAchartPositionOutdoorTemperature", outdoor);
    hand("NAchartPositionOutdoorHumidity", outdoor);
    hand("NAchartPositionRainGauge", groupOf(history, StationChartOrder::kRainGauge));
    hand("NAchartPositionWindGauge", groupOf(history, StationChartOrder::kWindGauge));
    // Headers moved by a rebuild and new no-data labels stand at x 0 until this brings them to the
    // current offset.
    placeFixedViews();
}

void NAChartsViewController::setMeasuresForChart(const std::optional<pf::Array>& measures, Kind& kind, const pf::Size& size) {
    NAChartView& chart = *kind.chart;
    chart.setMeasures(measures);
    // The chart is asked, not the argument: a group that has modules but none usable leaves the
    // chart's measures none, and it needs the label as well.
    if (chart.measures() && !chart.measures()->empty()) {
        chart.leftLabels()->setHidden(false);
        if (kind.noData) {
            removeFrom(nonHorizontalScrollingViews_, kind.noData.get());
            kind.noData->removeFromSuperview();
            kind.noData.reset();
        }
        return;
    }
    chart.leftLabels()->setHidden(true);
    // As wide as the visible area, so the text is centred on screen and not in the wider content.
    const pf::Rect frame{0, chart.frame().y, size.width, chart.frame().height};
    if (kind.noData) {
        kind.noData->setFrame(frame);
        return;
    }
    kind.noData = std::make_shared<pf::ui::Label>(frame);
    kind.noData->setText(localized("No recent data for the station."));
    kind.noData->setFont(pf::Font::systemFontOfSize(13));
    kind.noData->setTextColor(pf::Color::whiteColor());
    kind.noData->setTextAlignment(pf::TextAlignment::Center);
    kind.noData->setBackgroundColor(pf::Color::clearColor());
    scrollViewer_->addSubview(kind.noData);
    addOnce(nonHorizontalScrollingViews_, kind.noData.get());
}

// ---- Day header ----

pf::Calendar& NAChartsViewController::calendar() {
    // Built at first use and kept. setDeviceId drops it, so the next call takes the new device's
    // time zone.
    if (!calendar_) calendar_ = std::make_unique<pf::Calendar>(NADeviceList::gDeviceList().timeZoneOfDevice(deviceId_));
    return *calendar_;
}

void NAChartsViewController::updateDayHeaderContainer() {
    if (!dayHeaderContainer_) return;
    // Null when the stored order never named this kind. The header then shows only its bar and the
    // info button, with no days.
    const NAChartView* chart = indoorTemperatureChart();
    const pf::Date begin = chart ? chart->begin() : pf::Date(0);
    const int days = chart ? chart->numberOfDays() : 0;
    const double column = chart ? chart->columnWidth() : 0;
    // The header is emptied and built anew each time, since the dates, the day count and the
    // column width may all have changed.
    auto& header = *dayHeaderContainer_;
    while (!header.subviews().empty()) header.subviews().back()->removeFromSuperview();
    pf::Rect frame = header.frame();
    if (chart) frame.width = chart->frame().width;
    header.setFrame(frame);
    auto bar = std::make_shared<pf::ui::NavigationBar>(header.bounds());
    bar->setTranslucent(false);
    bar->setBarTintColor(Colors::header());
    header.addSubview(bar);
    const double scale = pf::ui::Screen::mainScreen().scale();
    for (int i = 0; i < days; ++i) {
        pf::Calendar::Components step;
        step.day = i;
        // Stepping by the calendar keeps the clock time when the clocks change. From midnight of a
        // day with 25 hours, adding 86400 seconds would give 23:00 of the same day, and that date
        // would show twice. Fixed seconds serve only when the calendar gives no date.
        const pf::Date date = calendar().dateByAdding(step, begin).value_or(pf::Date(begin.timeIntervalSince1970() + i * kDay));
        // Each place is worked out from the index, so rounding does not add up: a column width of
        // 45.5 gives 0, 45, 91 and 136.
        const double x = std::floor(i * column);
        if (i > 0) {
            // One device pixel wide, which is 0.5 points at a scale of 2. A scale of zero counts
            // as 1 to avoid dividing by it.
            auto line = std::make_shared<pf::ui::View>(pf::Rect{x, 0, 1 / (scale > 0 ? scale : 1), frame.height});
            line->setBackgroundColor(pf::Color(1, 1, 1, 0.5));
            header.addSubview(line);
        }
        header.addSubview(createDayViewAtPosition({x, 0}, date));
    }
    auto info = std::make_shared<pf::ui::Button>(pf::Rect{}, pf::ui::Button::Type::InfoLight);
    info->setTintColor(Colors::tint());
    info->sizeToFit();
    std::weak_ptr<pf::ui::ViewController> weak = weak_from_this();
    info->addTarget(pf::ui::Control::TouchUpInside, [weak](pf::ui::Control&, const pf::ui::Event*) {
        if (auto screen = std::dynamic_pointer_cast<NAChartsViewController>(weak.lock())) screen->showHelp();
    });
    const pf::Size button = info->bounds().size();
    // Placed 10 points from the header's right end and not the screen's, so the button scrolls
    // with the days and is in view beside today.
    info->setFrame({frame.width - button.width - 10, std::round((frame.height - button.height) / 2), button.width, button.height});
    header.addSubview(info);
}

std::shared_ptr<pf::ui::View> NAChartsViewController::createDayViewAtPosition(const pf::Point& at, pf::Date date) {
    const NAChartView* chart = indoorTemperatureChart();
    const double width = chart ? chart->columnWidth() : 0;
    const double height = dayHeaderContainer_->frame().height;
    auto day = std::make_shared<pf::ui::View>(pf::Rect{at.x, at.y, width, height});
    const int weekday = calendar().components(date).weekday.value_or(0);
    // Weekdays count from 1 for Sunday, so 1 and 7 are the weekend and get a darker ground. A date
    // without a weekday gives 0 and stays plain.
    if (weekday == 1 || weekday == 7) day->setBackgroundColor(pf::Color(0, 0, 0, 0.2));
    const pf::TimeZone zone = NADeviceList::gDeviceList().timeZoneOfDevice(deviceId_);
    // This method runs once per day column, so both formatters are kept between calls. setDeviceId
    // drops them because they carry the device's time zone.
    if (!df_) {
        df_ = std::make_unique<pf::DateFormatter>();
        df_->setDateFormat("EEE");
        df_->setTimeZone(zone);
    }
    if (!dfMd_) {
        dfMd_ = std::make_unique<pf::DateFormatter>();
        // The template leaves the order of day and month to the user's locale: 15 March reads 3/15
        // in the United States and 15.3. in Germany.
        dfMd_->setDateFormat(pf::DateFormatter::patternFromTemplate("Md", pf::Locale::current()));
        dfMd_->setTimeZone(zone);
    }
    const double half = height / 2;
    auto weekdayLabel = std::make_shared<pf::ui::Label>(pf::Rect{0, 0, width, half});
    weekdayLabel->setText(df_->stringFromDate(date));
    weekdayLabel->setTextAlignment(pf::TextAlignment::Center);
    weekdayLabel->setBackgroundColor(pf::Color::clearColor());
    weekdayLabel->setFont(pf::Font::boldSystemFontOfSize(17));
    weekdayLabel->setTextColor(kWeekdayYellow);
    day->addSubview(weekdayLabel);
    auto dateLabel = std::make_shared<pf::ui::Label>(pf::Rect{0, half, width, half});
    dateLabel->setText(dfMd_->stringFromDate(date));
    dateLabel->setTextAlignment(pf::TextAlignment::Center);
    dateLabel->setBackgroundColor(pf::Color::clearColor());
    dateLabel->setFont(pf::Font::systemFontOfSize(13));
    dateLabel->setTextColor(pf::Color::whiteColor());
    day->addSubview(dateLabel);
    return day;
}

void NAChartsViewController::showHelp() {
    showingLegend_ = !showingLegend_;
    // Charts that are off screen are switched too, so one that comes back later agrees with the
    // rest.
    for (auto& [key, kind] : kinds_)
        if (kind.chart) kind.chart->showLegend(showingLegend_);
}

// ---- Fixed views ----

void NAChartsViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    // Comes before the fixed views are placed, since they are laid out from the offset this may
    // change.
    keepOffsetInContent();
    placeFixedViews();
}

void NAChartsViewController::keepOffsetInContent() {
    if (!scrollViewer_) return;
    auto& scroll = *scrollViewer_;
    // A turn to a wider view would leave the old offset past the content's end; a finger's pull
    // past an edge is the scroll view's to bring back.
    if (scroll.isDragging() || scroll.isDecelerating()) return;
    const pf::Point offset = scroll.contentOffset();
    const pf::Point most = scroll.maximumContentOffset();
    const pf::Point least = scroll.minimumContentOffset();
    // With content 1000 wide and no insets, a turn from 375 to 800 lowers the greatest x from 625
    // to 200, so an offset of 625 becomes 200. An offset that is merely below the least does not
    // set off the correction.
    const pf::Point kept{std::max(std::min(offset.x, most.x), least.x), std::max(std::min(offset.y, most.y), least.y)};
    if (kept.x < offset.x || kept.y < offset.y) scroll.setContentOffset(kept, false);
}

void NAChartsViewController::scrollViewDidScroll(pf::ui::ScrollView&) {
    placeFixedViews();
}

// The fixed views are ordinary subviews that would move with the content, so their places are
// rewritten for the current offset at each scroll and layout pass. Only one coordinate changes in
// each list; the other keeps what the layout gave it.
void NAChartsViewController::placeFixedViews() {
    if (!scrollViewer_) return;
    const auto& scroll = *scrollViewer_;
    const pf::Point offset = scroll.contentOffset();
    const double content = scroll.contentSize().width;
    const double width = scroll.bounds().width;
    for (pf::ui::View* view : nonHorizontalScrollingViews_) {
        pf::Rect frame = view->frame();
        // Follows the offset but stays within the content. With content 1000 and a band 375 wide,
        // an offset of 200 gives 200, a pull to 700 stops at 625 and a pull to −30 stops at 0.
        frame.x = std::max(std::min(offset.x, content - frame.width), 0.0);
        view->setFrame(frame);
    }
    for (pf::ui::View* view : yAxisViews_) {
        pf::Rect frame = view->frame();
        // Keeps the column at the visible right edge, but not past the content's end. With content
        // 1000, a view 375 wide and a column 30 wide, offset 0 gives 345, while both 625 and a
        // pull to 700 give 970.
        frame.x = std::min(offset.x + width - frame.width, content - frame.width);
        view->setFrame(frame);
    }
    for (pf::ui::View* view : nonVerticalScrollingViews_) {
        pf::Rect frame = view->frame();
        // Without a top inset, an offset of 200 puts the header at 200. A pull down to −40 leaves
        // it at 0, so it moves down together with the charts.
        frame.y = std::max(offset.y + scroll.contentInset().top, 0.0);
        view->setFrame(frame);
    }
}

void NAChartsViewController::scrollToToday() {
    if (!scrollViewer_) return;
    auto& scroll = *scrollViewer_;
    // The rectangle (content width − 1, 0, 1, 1) brought into view, moving as little as it takes.
    const pf::Point least = scroll.minimumContentOffset();
    const pf::Point most = scroll.maximumContentOffset();
    // Today is at the right end: content 1000 in a view 375 wide gives 625. The upper bound is
    // raised to the lower one where needed, because std::clamp is undefined when its bounds are
    // reversed, as they could be with content smaller than the view.
    const double x = std::clamp(scroll.contentSize().width - scroll.bounds().width, least.x, std::max(least.x, most.x));
    // An offset further down, such as 300, goes back to 0, while one of 0 or less is kept within
    // its bounds.
    const double y = std::clamp(std::min(scroll.contentOffset().y, 0.0), least.y, std::max(least.y, most.y));
    scroll.setContentOffset({x, y}, false);
}

void NAChartsViewController::addOnce(std::vector<pf::ui::View*>& views, pf::ui::View* view) {
    // Rebuilds hand in the same views again, so without this check the lists would grow each time.
    if (std::find(views.begin(), views.end(), view) == views.end()) views.push_back(view);
}

void NAChartsViewController::removeFrom(std::vector<pf::ui::View*>& views, const pf::ui::View* view) {
    std::erase(views, view);
}

// ---- Look-ups ----

NAChartView* NAChartsViewController::chartForKey(const std::string& key) const {
    const auto found = kinds_.find(key);
    return found == kinds_.end() ? nullptr : found->second.chart.get();
}

pf::ui::View* NAChartsViewController::headerViewForKey(const std::string& key) const {
    const auto found = kinds_.find(key);
    return found == kinds_.end() ? nullptr : found->second.header.get();
}

pf::ui::Label* NAChartsViewController::noDataLabelForKey(const std::string& key) const {
    const auto found = kinds_.find(key);
    return found == kinds_.end() ? nullptr : found->second.noData.get();
}

NAChartView* NAChartsViewController::indoorTemperatureChart() const {
    return chartForKey("NAchartPositionIndoorTemperature");
}

// ---- Notices and history ----

void NAChartsViewController::netatmoDataUpdated(const pf::Notification& notification) {
    const pf::Value* device = pf::find(notification.userInfo, "deviceId");
    const std::string* id = device ? device->string() : nullptr;
    if (!id || deviceId_.empty()) return;
    // The notice may name the device itself or one of its modules; either one rebuilds the screen.
    // A notice without a text id has been passed over above.
    if (*id == deviceId_ || NADeviceList::gDeviceList().deviceHasModule(deviceId_, *id)) createChart();
}

void NAChartsViewController::historyDataWasUpdatedForDevice(const std::string& deviceId, const pf::Dictionary& historyData) {
    // Drops an answer for another device, and one that comes before the view is loaded; the first
    // rebuild then asks the receiver for its history.
    if (deviceId != deviceId_ || !scrollViewer_) return;
    lastHistoryData_ = historyData;
    updateChartsWithHistoryData(lastHistoryData_, scrollViewer_->bounds().size());
}

void NAChartsViewController::historyDataUpdateFailedForDevice(const std::string&) {
    const auto now = static_cast<std::int64_t>(std::floor(pf::Date::now().timeIntervalSince1970()));
    // Repeated failures inside the interval stay silent, whichever device they concern. If the
    // interval were 60 seconds and the last alert at 1000, a failure at 1059 would show nothing
    // and one at 1060 would alert again.
    if (now - lastAlert_ < kAlertInterval) return;
    auto alert = std::make_shared<pf::ui::AlertController>(localized("Error"), localized("Failed to retrieve data from Netatmo station."));
    alert->addAction(std::make_shared<pf::ui::AlertAction>(localized("OK"), pf::ui::AlertAction::Style::Cancel));
    presentViewController(alert, true);
    // Set only when an alert was shown, so silent failures do not put off the next one.
    lastAlert_ = now;
}

}  // namespace app
