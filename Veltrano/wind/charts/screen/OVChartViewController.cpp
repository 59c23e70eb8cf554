/*
 * Builds and runs a sideways-scrolling forecast screen: weather rows stacked in one scroll view
 * under a pinned day header. createChartForSize does the main work: it drops the previous views,
 * loads hours and days, settles the column width, then lets addRow stack the rows by passing a
 * running position from one to the next. dayX and expectedContentWidth turn the column width into
 * the day grid's coordinates. Afterwards scrollViewDidScroll holds headers and axes in place by
 * moving their frames. A place set before the screen first appears is drawn from viewDidAppear.
 * Tablets add pull-to-refresh and day popovers.
 */
#include "Veltrano/wind/charts/screen/OVChartViewController.h"

#include <algorithm>
#include <cmath>

#include "Veltrano/forecast/hours/HourViewController.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/PullToRefreshHeaderView.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/wind/charts/sort/ChartOrder.h"
#include "Veltrano/wind/charts/sort/OVChartSortViewController.h"
#include "Veltrano/wind/charts/views/BaselineLabel.h"
#include "Veltrano/wind/charts/views/DayButton.h"
#include "Veltrano/wind/charts/views/SymbolContainerView.h"
#include "Veltrano/wind/graph/ChartTexts.h"
#include "Veltrano/wind/graph/HorizontalChartGraphView.h"
#include "Veltrano/wind/graph/HorizontalChartViewController.h"
#include "Veltrano/wind/graph/HorizontalGraphData.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/bars/TabBarItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/storyboard/StoryboardSegue.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"

namespace app {
namespace {

constexpr double kPhoneHeaderHeight = 28;
constexpr double kTabletHeaderHeight = 8;
constexpr double kPadding = 4;
// The two column values are minimum widths; createChartForSize widens the columns when the screen
// has room to spare.
constexpr unsigned long kPhoneColumn = 82;
constexpr unsigned long kTabletColumn = 99;
constexpr double kTabletXOffset = 43;
constexpr double kDayAxis = 26;
constexpr double kTabletChartHeight = 128;
// Seconds that must have passed since a drag began before a pull may start a refresh.
constexpr double kPullDelay = 0.3;

// Two warning lists are the same when they hold the same warning objects in the same order.
bool sameWarnings(const pf::Array& a, const pf::Array& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto* left = a[i].object();
        const auto* right = b[i].object();
        if (left && right) {
            // Objects are compared by identity, so a newly created warning with equal contents
            // still counts as a change.
            if (left->get() != right->get()) return false;
        } else if (!(a[i] == b[i])) {
            return false;
        }
    }
    return true;
}

// Day dates are asked for with the zone's offset already added, so reading them in UTC gives the
// local calendar day. Reading them in the local zone would apply the offset twice.
pf::Calendar& gmtCalendar() {
    static pf::Calendar calendar(pf::TimeZone::utc());
    return calendar;
}

// Puts day and month in the order the locale uses. The pattern is worked out at the first call and
// kept for the life of the process.
const std::string& monthDayPattern() {
    static const std::string pattern = pf::DateFormatter::patternFromTemplate("Md", pf::Locale::current());
    return pattern;
}

}  // namespace

// Rounds at float precision, with halves going away from zero: 23.5 becomes 24 and -23.5 becomes
// -24.
double OVChartViewController::roundf(double value) {
    return static_cast<double>(std::round(static_cast<float>(value)));
}

OVChartViewController::OVChartViewController() {
    doInit();
}

OVChartViewController::~OVChartViewController() = default;

void OVChartViewController::awakeFromNib() {
    ViewController::awakeFromNib();
    doInit();
}

// Runs from the constructor and again from awakeFromNib, so whatever is added here must tolerate
// being done twice. The second run simply replaces the tab bar item.
void OVChartViewController::doInit() {
    setTabBarItem(std::make_shared<pf::ui::TabBarItem>("Graphs", nullptr));
    userInterfaceIdiom_ = pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad ? 1 : 0;
}

// Looks for a service in a fixed order: the one set on this controller, then the current data
// store's, then the shared manager. The store is asked again on each call that gets that far, so a
// store that appears later is picked up.
vbase::WeatherService& OVChartViewController::weatherService() const {
    if (ws_) return *ws_;
    if (const auto store = DataStore::current(); store && store->weatherService()) return *store->weatherService();
    return vbase::WeatherService::sharedManager();
}

void OVChartViewController::setChartScrollView(std::shared_ptr<pf::ui::ScrollView> view) {
    chartScrollView_ = std::move(view);
    // Becoming the delegate is what brings the scroll and drag callbacks here; without it the
    // pinned headers would scroll away with the content.
    if (chartScrollView_) chartScrollView_->setDelegate(this);
}

// ---- Hand-over ----

void OVChartViewController::setCurrentLocation(std::shared_ptr<vbase::LocationResult> location) {
    // The test compares pointers, so handing over the same object again does not rebuild, while a
    // different object for the same place does.
    if (location == currentLocation_) return;
    if (location && location->isNetatmoStation()) {
        // Stations are not charted; what the chart shows stays until the next place.
        currentLocation_.reset();
        return;
    }
    currentLocation_ = std::move(location);
    // Before the first appearance the place is only stored, and viewDidAppear draws it. A null
    // place is stored too, but createChartForSize then returns early and leaves the old chart
    // standing.
    if (viewDidAppearFirstTime_) createChart();
}

void OVChartViewController::setAlerts(pf::Array alerts) {
    if (sameWarnings(alerts, alerts_)) return;
    alerts_ = std::move(alerts);
    // A change of warnings refreshes the badges in place instead of rebuilding the chart. The
    // position in symbolContainers_ serves as the day index.
    for (std::size_t day = 0; day < symbolContainers_.size(); ++day) setAlertBadge(*symbolContainers_[day], day);
}

// ---- Screen ----

void OVChartViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    removableViews_.clear();
    view().setBackgroundColor(Colors::background());
    backgroundColor_ = Colors::background();
    separatorColor_ = pf::Color::colorWithWhite(1, 0.5);
    ovYellow_ = pf::Color(1.0, 0.86667, 0.0, 1);
    ovBlue_ = pf::Color(149 / 255.0, 189 / 255.0, 220 / 255.0, 1);
    ovTurquoise_ = pf::Color(5 / 255.0, 237 / 255.0, 242 / 255.0, 1);
    // A scroll view that was set beforehand is kept; otherwise one is made here. Going through the
    // setter also makes this controller its delegate.
    if (!chartScrollView_) {
        setChartScrollView(std::make_shared<pf::ui::ScrollView>(view().bounds()));
        chartScrollView_->setAutoresizingMask(pf::ui::View::FlexibleWidth | pf::ui::View::FlexibleHeight);
        view().addSubview(chartScrollView_);
    }
    auto& scroll = *chartScrollView_;
    scroll.setBackgroundColor(Colors::background());
    scroll.setDirectionalLockEnabled(true);
    // Row and header frames are computed by this class, so automatic resizing must not alter them
    // when the scroll view changes size.
    scroll.setAutoresizesSubviews(false);
    // On tablets the content gets a bottom inset as high as the tab bar, so the last row can be
    // scrolled clear of it. On phones the inset stays 0.
    double bottom = 0;
    if (onTablet()) {
        const auto delegate = AppDelegate::shared();
        if (delegate && delegate->tabBarController()) bottom = delegate->tabBarController()->tabBar().frame().height;
    }
    scroll.setContentInset({0, 0, bottom, 0});
    scroll.setScrollIndicatorInsets({0, 0, bottom, 0});
    if (onTablet()) {
        refreshHeaderView_ = std::make_shared<PullToRefreshHeaderView>(pf::Rect{0, 0, 320, 0});
        refreshHeaderView_->setAutoresizingMask(pf::ui::View::None);
        refreshHeaderView_->setCenter({roundf(scroll.bounds().width / 2), refreshHeaderView_->center().y});
        refreshHeaderView_->setDelegate(std::dynamic_pointer_cast<PullToRefreshHeaderDelegate>(shared_from_this()));
        scroll.addSubview(refreshHeaderView_);
        // The observer holds the controller weakly, so a subscription to the sort notification
        // does not keep a closed screen alive. Phones do not subscribe; they pick up a new order
        // because viewDidAppear rebuilds there each time.
        std::weak_ptr<pf::ui::ViewController> weak = shared_from_this();
        sortedToken_ = pf::NotificationCenter::defaultCenter().addObserver(ChartOrder::kWasSortedNotification, nullptr,
                                                                          [weak](const pf::Notification&) {
                                                                              auto self = std::dynamic_pointer_cast<OVChartViewController>(weak.lock());
                                                                              if (self) self->chartWasSorted();
                                                                          });
    }
    labelShadowColor_.reset();
    labelShadowOffset_ = {0, 0};
    cs_ = std::make_unique<vui::OVCompoundSymbol>();
    cs_->setUseCache(true);
    sunCalc_ = std::make_unique<vbase::SunCalculations>();
    navigationItem().setBackBarButtonItem(
        pf::ui::BarButtonItem::withTitle(ChartTexts::localized("Back"), pf::ui::BarButtonItem::Style::Plain, nullptr));
}

void OVChartViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    navigationItem().setTitle(currentLocation_ ? currentLocation_->name().value_or("") : std::string());
    tabBarItem().setTitle("Graphs");
}

void OVChartViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    viewDidAppearFirstTime_ = true;
    const pf::Size content = chartScrollView_->contentSize();
    // Phones rebuild at each appearance. Tablets build here only while the content size is still
    // zero, since later changes reach them through setCurrentLocation, the sort notification and
    // layout passes.
    if (!onTablet() || (content.width == 0 && content.height == 0)) createChart();
    if (loadingIndicator_) loadingIndicator_->stopAnimating();
    sendEvent("Main", "Open charts");
}

void OVChartViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    if (!viewDidAppearFirstTime_ || !chartScrollView_) return;
    const double width = view().bounds().width;
    // Rebuilds when the content width no longer suits the view. A finished build sets the width
    // from this same expectedContentWidth, so the next pass finds them equal and stops; computing
    // the two differently would rebuild on each layout pass.
    if (chartScrollView_->contentSize().width != expectedContentWidth(width)) createChartForSize(view().bounds().size());
}

void OVChartViewController::viewWillTransitionToSize(const pf::Size& size, pf::ui::TransitionCoordinator& coordinator) {
    ViewController::viewWillTransitionToSize(size, coordinator);
    // A rotation need not change the content width: 15 days on a phone take 26 + 15 * 83 = 1271
    // points both ways round. The layout pass may therefore skip its rebuild, so the screen-wide
    // bands get their new width here.
    if (traitCollection().userInterfaceIdiom != pf::ui::Device::UserInterfaceIdiom::Phone) return;
    for (auto* band : nonHorizontalScrollingViews_) {
        pf::Rect frame = band->frame();
        frame.width = size.width;
        band->setFrame(frame);
    }
}

void OVChartViewController::prepareForSegue(pf::ui::StoryboardSegue& segue, const void*) {
    if (segue.identifier() != kSortSegue) return;
    if (auto* sort = dynamic_cast<OVChartSortViewController*>(segue.destinationViewController().get()))
        sort->setIsWindThemeMode(isWindThemeMode_);
    sendEvent("Charts", "Sort charts");
}

unsigned OVChartViewController::supportedInterfaceOrientations() const {
    return onTablet() ? pf::ui::InterfaceOrientationMaskAll : pf::ui::InterfaceOrientationMaskAllButUpsideDown;
}

void OVChartViewController::sendEvent(const std::string& category, const std::string& action, const std::string& label) {
    // While the gate is closed the event is dropped, not queued for later.
    if (!AnalyticsGate::isOpen()) return;
    AnalyticsWrapper::sendEventWithCategory(category, action, label);
}

// ---- Building ----

void OVChartViewController::createChart() {
    createChartForSize(view().bounds().size());
}

void OVChartViewController::chartWasSorted() {
    createChart();
}

// Resets the sizes to their starting values for this device and view size. It has to run before
// the column width is computed, because columnWidth_ is put back to its minimum here and would
// otherwise carry over the previous build's width.
void OVChartViewController::setLayoutNumbers(const pf::Size& size) {
    chartHeaderHeight_ = onTablet() ? kTabletHeaderHeight : kPhoneHeaderHeight;
    chartHeaderHeightPadding_ = kPadding;
    columnWidth_ = onTablet() ? kTabletColumn : kPhoneColumn;
    xChartOffset_ = onTablet() ? kTabletXOffset : 0;
    xDayOffset_ = xChartOffset_ + kDayAxis;
    if (onTablet()) {
        chartHeight_ = kTabletChartHeight;
    } else if (size.height > size.width) {
        // In portrait the height left under the day header is shared by two charts. For a view 844
        // points high, (844 - 2 * 72) / 2 = 350, less half the day header. Landscape fits one
        // chart instead.
        chartHeight_ = std::round(((size.height - kDayHeaderHeight) - 2 * (kPhoneHeaderHeight + 44)) / 2);
    } else {
        chartHeight_ = size.height - kDayHeaderHeight - kPhoneHeaderHeight - 44;
    }
    // A view too low for any plot area keeps the rows stacked with charts of no height.
    if (!(chartHeight_ > 0)) chartHeight_ = 0;
}

void OVChartViewController::createChartForSize(const pf::Size& size) {
    // Without a usable size, a place with an identifier or a scroll view, nothing is touched and
    // the previous chart stays on screen.
    if ((size.width == 0 && size.height == 0) || !std::isfinite(size.width) || !std::isfinite(size.height) || !currentLocation_ ||
        !currentLocation_->uid() || !chartScrollView_)
        return;
    // Counts the builds that got past the checks above, not the requests.
    ++rebuilds_;
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    chartOrderArray_ = ChartOrder::readRepairing(isWindThemeMode_, defaults);

    // removableViews_ holds the views that must leave the screen before a new build. The scrolling
    // lists below hold raw pointers to such views, so they have to be emptied in the same step, or
    // the next scroll would touch released views.
    for (const auto& view : removableViews_) view->removeFromSuperview();
    removableViews_.clear();
    nonHorizontalScrollingViews_.clear();
    nonHorizontalScrollingViews_.reserve(chartOrderArray_.size());
    nonVerticalScrollingViews_.clear();
    yAxisViews_.clear();
    rowTops_.clear();

    setLayoutNumbers(size);

    // Days and hours: today's local midnight to fifteen days on; the days run from the first to
    // the last hour, each end moved by the zone's offset there.
    const auto zone = ForecastTexts::zoneOf(*currentLocation_).value_or(pf::TimeZone::defaultTimeZone());
    auto& weather = weatherService();
    auto range = vbase::OVTimeRange::timeRangeFromDay(0, 15, zone);
    // Hours are fetched while the range still holds true instants; the ends are shifted for the
    // day query only afterwards.
    const auto hours = weather.weatherDataHoursForRange(range, currentLocation_);
    range.setEndDtg(hours.empty() ? std::nullopt : hours.back()->date());
    // In a zone two hours ahead of UTC, local midnight is 22:00 UTC the day before; adding 7200
    // seconds gives 00:00 UTC on the local date. The offset is looked up separately for each end
    // because daylight saving may begin or stop within the fifteen days.
    if (range.startDtg()) range.setStartDtg(range.startDtg()->dateByAddingTimeInterval(zone.secondsFromGMT(*range.startDtg())));
    if (range.endDtg()) range.setEndDtg(range.endDtg()->dateByAddingTimeInterval(zone.secondsFromGMT(*range.endDtg())));
    // An invalid range gives an empty day list, and the rest of the build then runs with no day
    // columns.
    dayData_ = range.isValid() ? weather.weatherDataDaysForRange(range, currentLocation_) : Days{};

    // One immutable data object, with the user's units read once, is shared by the graph rows, so
    // they cannot disagree about units or hours within a build.
    const auto graph = std::make_shared<const HorizontalGraphData>(
        dayData_, hours, static_cast<int>(defaults.integerForKey(vbase::kKeyTemperature)),
        static_cast<int>(defaults.integerForKey(vbase::kKeyWind)), static_cast<int>(defaults.integerForKey(vbase::kKeyPressure)),
        static_cast<int>(defaults.integerForKey(vbase::kKeyPrecipiration)), currentLocation_);

    const double days = static_cast<double>(dayData_.size());
    // With fewer than eight days the width is still divided by seven, so a short forecast does not
    // stretch its columns.
    const double n = dayData_.size() >= 8 ? days : 7;
    // Far wider than any screen, a column still has a whole number of points.
    constexpr double kWidestColumn = 1e6;
    // Takes one separator point per day off the width, then applies the minimum. A tablet 1024
    // points wide with 7 days gives (1024 - 69 - 7 - 1) / 7 = 135.3, cut to 135. With 15 days it
    // would be 62.6, so the minimum of 99 holds and the chart scrolls sideways.
    columnWidth_ = static_cast<unsigned long>(
        std::min(std::max((size.width - xDayOffset_ - n - 1) / n, static_cast<double>(columnWidth_)), kWidestColumn));

    auto& scroll = *chartScrollView_;
    const double width = expectedContentWidth(size.width);
    // The width must be in place before anything is laid out, because contentWidth reads it back
    // from the scroll view. The height is provisional, at least the old one, until the rows have
    // been stacked.
    scroll.setContentSize({width, std::max(size.height, scroll.contentSize().height)});

    Position at{xChartOffset_, kDayHeaderHeight};
    for (const auto& identifier : ChartOrder::drawable(chartOrderArray_)) {
        // Records where the row starts before addRow moves the position on to the next one.
        rowTops_.emplace_back(identifier, at.y);
        at = addRow(identifier, at, size, dayData_, graph);
    }
    // Comes after the rows so that the header lies on top and covers them as they scroll beneath
    // it.
    createDayHeaderWithDayData(dayData_);
    // The running position now stands below the last row, which gives the real content height.
    scroll.setContentSize({width, at.y});

    if (onTablet()) {
        // One device pixel: at a screen scale of 2 this is half a point.
        const double hairline = 1 / pf::ui::Screen::mainScreen().scale();
        for (std::size_t i = 0; i < dayData_.size(); ++i) {
            auto line = std::make_shared<pf::ui::View>(pf::Rect{dayX(i), kDayHeaderHeight, hairline, at.y - kDayHeaderHeight});
            line->setBackgroundColor(separatorColor_);
            // Inserted at the back, so the day lines run behind the charts.
            scroll.insertSubview(line, 0);
            removableViews_.push_back(line);
        }
    }
    // The new views were not laid out for the current scroll offset, so the pinning is run once by
    // hand rather than waiting for the user to scroll.
    scrollViewDidScroll(scroll);
    didReloadData();
}

OVChartViewController::Position OVChartViewController::addRow(const std::string& identifier, Position at, const pf::Size& size,
                                                              const Days& days, const Graph& graph) {
    if (identifier == ChartOrder::kSymbol) return addSymbolsAtPosition(at, size, days);
    if (identifier == ChartOrder::kWindOverview) return addWindDayItemsAtPosition(at, size, days);
    if (identifier == ChartOrder::kTemperature) return addTemperatureChartAtPosition(at, size, days, graph);
    if (identifier == ChartOrder::kWind) return addWindChartAtPosition(at, size, days, graph);
    if (identifier == ChartOrder::kPrecipitation) return addPrecChartAtPosition(at, size, days, graph);
    if (identifier == ChartOrder::kPressure) return addPressureChartAtPosition(at, size, days, graph);
    if (identifier == ChartOrder::kSun) return addSunChartAtPosition(at, size, days, graph);
    if (identifier == ChartOrder::kHumidity) return addHumidityChartAtPosition(at, size, days, graph);
    // An unknown identifier adds nothing and returns the position unchanged, so the next row takes
    // its place without a gap.
    return at;
}

double OVChartViewController::expectedContentWidth(double width) const {
    // At least the view's width, otherwise the left margin plus the columns with one separator
    // point each. This depends on dayData_ and columnWidth_ of the latest build, so within a build
    // it is valid only after both are set.
    return std::max(width, xDayOffset_ + static_cast<double>(dayData_.size()) * static_cast<double>(columnWidth_ + 1));
}

double OVChartViewController::contentWidth() const {
    return chartScrollView_ ? chartScrollView_->contentSize().width : 0;
}

double OVChartViewController::dayX(std::size_t day) const {
    // The extra point per column is the separator. On a tablet with 99-point columns, day 2 starts
    // at 69 + 2 * 100 = 269.
    return xDayOffset_ + static_cast<double>(day) * static_cast<double>(columnWidth_ + 1);
}

pf::ui::View& OVChartViewController::content() const {
    return *chartScrollView_;
}

// Adds a view and registers it for removal at the next rebuild. A view put into the scroll view
// without being registered would stay behind under the new chart.
void OVChartViewController::addView(const std::shared_ptr<pf::ui::View>& view) {
    content().addSubview(view);
    removableViews_.push_back(view);
}

void OVChartViewController::didReloadData() {
    // Phones have no refresh header and stop here. On tablets the header is told in a later turn
    // of the main queue, and the members are tested again there because the screen may have
    // changed by then.
    if (!refreshHeaderView_) return;
    std::weak_ptr<pf::ui::ViewController> weak = shared_from_this();
    pf::DispatchQueue::main().async([weak] {
        auto self = std::dynamic_pointer_cast<OVChartViewController>(weak.lock());
        if (self && self->refreshHeaderView_ && self->chartScrollView_)
            self->refreshHeaderView_->refreshScrollViewDataSourceDidFinishLoading(*self->chartScrollView_);
    });
}

void OVChartViewController::showHelp() {
    for (auto* chart : {temperatureChart_.get(), precChart_.get(), sunChart_.get(), pressureChart_.get(), humChart_.get(),
                        windChart_.get()}) {
        // Each legend is toggled by itself, so a second tap on the info button hides what the
        // first one showed. Charts that do not exist are skipped.
        if (chart) chart->toggleLegend();
    }
    sendEvent("Charts", "Show legend");
}

// Returns a borrowed pointer, null both for an unknown type and for a chart that has not been
// created.
HorizontalChartViewController* OVChartViewController::chart(long long graphType) const {
    switch (graphType) {
    case HorizontalChartViewController::kTemperature: return temperatureChart_.get();
    case HorizontalChartViewController::kPrecipitation: return precChart_.get();
    case HorizontalChartViewController::kPressure: return pressureChart_.get();
    case HorizontalChartViewController::kSunshine: return sunChart_.get();
    case HorizontalChartViewController::kHumidity: return humChart_.get();
    case HorizontalChartViewController::kWind: return windChart_.get();
    default: return nullptr;
    }
}

bool OVChartViewController::backgroundRenderingsLanded() const {
    // Expects the chart type constants to lie within 0 to 5. A chart holds the result back only if
    // background rendering is on, has been started and has not yet left an image; missing charts
    // count as done.
    for (long long type = 0; type < 6; ++type) {
        const auto* controller = chart(type);
        const auto* graph = controller ? controller->graphView().get() : nullptr;
        if (graph && graph->backgroundRenderEnabled() && graph->renderingsStarted() > 0 && !graph->cachedImage()) return false;
    }
    return true;
}

// ---- Day header ----

void OVChartViewController::createDayHeaderWithDayData(const Days& days) {
    auto header = std::make_shared<pf::ui::View>(pf::Rect{0, chartScrollView_->contentOffset().y, contentWidth(), kDayHeaderHeight});
    header->setUserInteractionEnabled(true);
    header->setBackgroundColor(Colors::header());
    addView(header);
    // Kept as a raw pointer; removableViews_ keeps the header alive until the next rebuild clears
    // both lists.
    nonVerticalScrollingViews_.push_back(header.get());
    const double hairline = 1 / pf::ui::Screen::mainScreen().scale();
    for (std::size_t i = 0; i < days.size(); ++i) {
        double x = dayX(i);
        // On phones the first column gets no line at its left edge. Where a line is drawn, the day
        // view starts just to its right.
        if (onTablet() || i > 0) {
            auto line = std::make_shared<pf::ui::View>(pf::Rect{x, 0, hairline, kDayHeaderHeight});
            line->setBackgroundColor(separatorColor_);
            header->addSubview(line);
            x += hairline;
        }
        // The index handed over is the position in dayData_, which daySelected later uses to find
        // the day again.
        header->addSubview(createDayViewAtPosition({x, 0}, days[i]->date().value_or(pf::Date(0)), i));
    }
    auto info = std::make_shared<pf::ui::Button>(pf::Rect{}, pf::ui::Button::Type::InfoLight);
    info->setTintColor(Colors::tint());
    info->sizeToFit();
    std::weak_ptr<pf::ui::ViewController> weak = shared_from_this();
    info->addTarget(pf::ui::Control::TouchUpInside, [weak](pf::ui::Control&, const pf::ui::Event*) {
        if (auto self = std::dynamic_pointer_cast<OVChartViewController>(weak.lock())) self->showHelp();
    });
    const pf::Size button = info->bounds().size();
    // Centres the button in the margin left of the first day, but at least 10 points in. At 22
    // points wide, a tablet gives (69 - 22) / 2 = 23.5, rounded to 24; a phone gives (26 - 22) / 2
    // = 2, raised to 10.
    info->setFrame({std::max(roundf((xDayOffset_ - button.width) / 2), 10.0), roundf((kDayHeaderHeight - button.height) / 2),
                    button.width, button.height});
    header->addSubview(info);
}

std::shared_ptr<pf::ui::View> OVChartViewController::createDayViewAtPosition(Position at, pf::Date date, std::size_t index) {
    const double width = static_cast<double>(columnWidth_);
    auto day = std::make_shared<pf::ui::View>(pf::Rect{at.x, at.y, width, kDayHeaderHeight});
    if (onTablet()) {
        auto button = std::make_shared<DayButton>(day->bounds());
        button->setDayNumber(static_cast<long long>(index));
        // The button belongs to this controller's own view tree, so a strong capture would form a
        // cycle and keep both alive.
        std::weak_ptr<pf::ui::ViewController> weak = shared_from_this();
        button->addTarget(pf::ui::Control::TouchUpInside, [weak](pf::ui::Control& sender, const pf::ui::Event*) {
            auto self = std::dynamic_pointer_cast<OVChartViewController>(weak.lock());
            if (auto* tapped = dynamic_cast<DayButton*>(&sender); self && tapped) self->daySelected(*tapped);
        });
        day->addSubview(button);
    }
    const int weekday = gmtCalendar().components(date).weekday.value_or(0);
    // Weekdays count from Sunday as 1 to Saturday as 7, so this shades weekends. A missing weekday
    // becomes 0 and stays unshaded.
    if (weekday == 1 || weekday == 7) day->setBackgroundColor(pf::Color::colorWithWhite(0, 0.2));
    // Both formatters are created once and reused across days and rebuilds. They use UTC like
    // gmtCalendar, so the weekday name and the weekend shading refer to the same day.
    if (!df_) {
        df_ = std::make_unique<pf::DateFormatter>();
        df_->setDateFormat("EEE");
        df_->setTimeZone(pf::TimeZone::utc());
    }
    if (!dfMd_) {
        dfMd_ = std::make_unique<pf::DateFormatter>();
        dfMd_->setDateFormat(monthDayPattern());
        dfMd_->setTimeZone(pf::TimeZone::utc());
    }
    const double half = kDayHeaderHeight / 2;
    auto weekdayLabel = std::make_shared<BaselineLabel>(pf::Rect{0, 0, width, half});
    weekdayLabel->setText(df_->stringFromDate(date));
    weekdayLabel->setTextAlignment(pf::TextAlignment::Center);
    weekdayLabel->setBackgroundColor(pf::Color::clearColor());
    weekdayLabel->setFont(pf::Font::boldSystemFontOfSize(17));
    // In a narrow column the 17-point text may shrink to half, 8.5 points, before it is cut off.
    weekdayLabel->setMinimumScaleFactor(0.5);
    weekdayLabel->setAdjustsFontSizeToFitWidth(true);
    weekdayLabel->setTextColor(ovYellow_);
    weekdayLabel->setShadowColor(labelShadowColor_);
    weekdayLabel->setShadowOffset(labelShadowOffset_);
    day->addSubview(weekdayLabel);
    auto dateLabel = std::make_shared<pf::ui::Label>(pf::Rect{0, half, width, half});
    dateLabel->setText(dfMd_->stringFromDate(date));
    dateLabel->setTextAlignment(pf::TextAlignment::Center);
    dateLabel->setBackgroundColor(pf::Color::clearColor());
    dateLabel->setFont(pf::Font::systemFontOfSize(13));
    dateLabel->setTextColor(pf::Color::whiteColor());
    dateLabel->setShadowColor(labelShadowColor_);
    dateLabel->setShadowOffset(labelShadowOffset_);
    day->addSubview(dateLabel);
    return day;
}

// ---- Scrolling ----

void OVChartViewController::scrollViewDidScroll(pf::ui::ScrollView& scrollView) {
    const pf::Point offset = scrollView.contentOffset();
    const double width = scrollView.contentSize().width;
    double x = std::max(offset.x, 0.0);
    for (auto* view : nonHorizontalScrollingViews_) {
        pf::Rect frame = view->frame();
        // Stops the bands at the right end of the content. With 1271 points of content and a
        // 390-point band the limit is 881, so an offset of 900 during a bounce still places the
        // band at 881. The reduced value carries over to the bands after it.
        if (x > width - frame.width) x = width - frame.width;
        frame.x = x;
        view->setFrame(frame);
    }
    // The axes start again from the raw offset without a right-hand limit, so they stay at the
    // screen's left edge even while the content bounces past its end.
    const double axisX = std::max(offset.x, 0.0);
    for (auto* view : yAxisViews_) {
        pf::Rect frame = view->frame();
        frame.x = axisX;
        view->setFrame(frame);
    }
    // At rest at the top the offset is minus the top inset, so the sum is 0. Pulling further down
    // would make it negative; the limit lets the header move with the content then, instead of
    // sticking to the screen's edge.
    const double y = std::max(offset.y + scrollView.contentInset().top, 0.0);
    for (auto* view : nonVerticalScrollingViews_) {
        pf::Rect frame = view->frame();
        frame.y = y;
        view->setFrame(frame);
    }
    if (refreshHeaderView_) {
        // Only the horizontal centre follows the scrolling, so the refresh header stays in the
        // middle of the visible part.
        refreshHeaderView_->setCenter({roundf(offset.x + scrollView.bounds().width / 2), refreshHeaderView_->center().y});
        refreshHeaderView_->refreshScrollViewDidScroll(scrollView);
    }
}

void OVChartViewController::scrollViewWillBeginDragging(pf::ui::ScrollView&) {
    // Notes the start of the drag for refreshHeaderShouldStartUpdating, which measures from here.
    willBeginDrag_ = pf::Date::now();
    if (presentedViewController()) dismissViewController(false);
}

void OVChartViewController::scrollViewDidEndDragging(pf::ui::ScrollView& scrollView, bool) {
    if (refreshHeaderView_) refreshHeaderView_->refreshScrollViewDidEndDragging(scrollView);
}

// ---- Day details (tablets) ----

void OVChartViewController::daySelected(DayButton& button) {
    if (!onTablet()) return;
    auto board = storyboard();
    auto hours = board ? board->instantiate<HourViewController>(HourViewController::kStoryboardIdentifier) : nullptr;
    const long long index = button.dayNumber();
    // Checked before anything is dismissed, so a tap that cannot be served leaves an open popover
    // alone.
    if (!hours || index < 0 || static_cast<std::size_t>(index) >= dayData_.size()) return;
    hours->setDay(static_cast<int>(index));
    hours->setDayData(dayData_[static_cast<std::size_t>(index)]);
    // Expressed in the scroll view's coordinates, because that view is set as the popover's source
    // below; the two must match for the arrow to point at the day.
    const pf::Rect source = button.superview() ? button.superview()->convertRectToView(button.frame(), chartScrollView_.get())
                                               : button.frame();
    // Finds which day is open now, or -1. This must be read before the dismissal. With day 3 open,
    // tapping day 3 merely closes it, while tapping day 5 closes it and opens day 5.
    int shown = -1;
    if (auto* navigation = dynamic_cast<pf::ui::NavigationController*>(presentedViewController())) {
        const auto& stack = navigation->viewControllers();
        if (!stack.empty()) {
            if (auto* top = dynamic_cast<HourViewController*>(stack.back().get())) shown = top->day();
        }
    }
    // Not animated, so the old popover is out of the way when the next one is presented straight
    // after.
    if (presentedViewController()) dismissViewController(false);
    if (index != shown) {
        auto navigation = std::make_shared<pf::ui::NavigationController>(hours);
        navigation->setModalPresentationStyle(pf::ui::ViewController::ModalPresentationStyle::Popover);
        if (auto* popover = navigation->popoverPresentationController()) {
            popover->setBackgroundColor(Colors::popoverBackground());
            popover->setSourceView(chartScrollView_);
            popover->setSourceRect(source);
            // Lets touches on the tapped day through while its popover is open, which is how a
            // second tap can reach the button and close it. The search through the siblings finds
            // the shared pointer that the weak reference needs.
            std::vector<std::weak_ptr<pf::ui::View>> through;
            if (auto* dayView = button.superview(); dayView && dayView->superview()) {
                for (const auto& sibling : dayView->superview()->subviews())
                    if (sibling.get() == dayView) through.push_back(sibling);
            }
            popover->setPassthroughViews(std::move(through));
            popover->setDelegate(hours);
        }
        presentViewController(navigation, true);
    }
    // The label is the day's distance from the first one shown, such as +3.
    sendEvent("Main", "Open day details", pf::format("+%i", static_cast<int>(index)));
}

void OVChartViewController::dismiss() {
    dismissViewController(true);
}

// ---- Pull-to-refresh ----

void OVChartViewController::refreshHeaderDidTriggerRefresh(PullToRefreshHeaderView&) {
    auto& application = pf::ui::Application::shared();
    application.setNetworkActivityIndicatorVisible(true);
    std::weak_ptr<pf::ui::ViewController> weak = shared_from_this();
    weatherService().updateWeatherFromServerForLocation(currentLocation_, [weak](bool success, const pf::Error&) {
        // Done before the check on the controller, so the indicator goes off even if the screen
        // was closed during the download.
        pf::ui::Application::shared().setNetworkActivityIndicatorVisible(false);
        auto self = std::dynamic_pointer_cast<OVChartViewController>(weak.lock());
        if (!self) return;
        if (success) {
            // New data: the chart shows it at once, which also ends the loading state.
            self->createChart();
            return;
        }
        // No rebuild follows a failure, so the loading state has to be ended explicitly here; the
        // old chart stays under the alert.
        self->didReloadData();
        auto alert = std::make_shared<pf::ui::AlertController>(
            ChartTexts::localized("No Connection Available"),
            ChartTexts::localized("Unable to download data. Please check your internet connection"));
        alert->addAction(std::make_shared<pf::ui::AlertAction>(ChartTexts::localized("OK"), pf::ui::AlertAction::Style::Cancel));
        self->presentViewController(alert, true);
    });
    sendEvent("Main", "Pull to refresh");
}

bool OVChartViewController::refreshHeaderDataSourceIsLoading(PullToRefreshHeaderView&) {
    auto& weather = weatherService();
    // Downloaded data still waiting to be parsed counts as loading too, so both counters must
    // reach zero.
    return weather.pendingDownloadsCount() != 0 || weather.pendingParseCount() != 0;
}

std::optional<bool> OVChartViewController::refreshHeaderShouldStartUpdating(PullToRefreshHeaderView&) {
    // A quick flick does not refresh: 0.2 seconds after the drag began the answer is no, after 0.5
    // seconds it is yes. Clearing the time means one drag can give at most one yes.
    const bool start = willBeginDrag_ && pf::Date::now().timeIntervalSinceDate(*willBeginDrag_) > kPullDelay;
    willBeginDrag_.reset();
    return start;
}

std::optional<std::optional<pf::Date>> OVChartViewController::refreshHeaderDataSourceLastUpdated(PullToRefreshHeaderView&) {
    // The outer optional is filled on each path, meaning the question was answered; an empty inner
    // one says that no update time is known.
    if (!currentLocation_) return std::optional<pf::Date>{};
    const auto obs = weatherService().weatherLastObsForLocation(currentLocation_, true, false);
    if (obs.empty()) return std::optional<pf::Date>{};
    return obs.front()->insertDtg();
}

}  // namespace app
