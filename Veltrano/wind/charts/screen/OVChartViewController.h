/*
 * Builds a scrolling forecast screen from rows placed one after another. The host stores location,
 * warnings and theme through the setters, and createChart() starts a build; the theme and service
 * setters merely store their value, so they belong before it. Row builders take a Position and
 * hand one back, which chains them down the screen, while dayX() gives the columns their place
 * across. Views, labels and charts are kept in members, so they outlast the call that made them
 * and can be reached by the scroll callbacks and accessors.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Veltrano/shell/charts/ChartTabScreen.h"
#include "Veltrano/shell/interface/PullToRefreshHeaderDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/scroll/ScrollViewDelegate.h"

namespace pf {
// A forward declaration is enough because the class holds this type through a std::unique_ptr; a
// by-value member would need the full header.
class DateFormatter;
}
namespace pf::ui {
class ActivityIndicatorView;
class ImageView;
class Label;
class ScrollView;
}  // namespace pf::ui
namespace vui {
class OVCompoundSymbol;
}
namespace vbase {
class SunCalculations;
class WSDay;
class WSHour;
class WeatherService;
}  // namespace vbase

namespace app {

class DayButton;
class HorizontalChartViewController;
class HorizontalGraphData;
class PullToRefreshHeaderView;
class SymbolContainerView;

// The graphs tab: the forecast of one location as one chart that scrolls sideways through the
// days and down through the rows in the user's order, under a fixed day header. Weather pages
// hand it their location, warnings and look as they come on screen. On tablets it adds a
// pull-to-refresh header, day headers that open the hours of a day and a left column of row
// icons and units. Main thread only.
class OVChartViewController : public pf::ui::ViewController,
                              public ChartTabScreen,
                              public pf::ui::ScrollViewDelegate,
                              public PullToRefreshHeaderDelegate {
public:
    using Days = std::vector<std::shared_ptr<vbase::WSDay>>;
    // Has to equal the identifier given in the storyboard, character for character; the compiler
    // can't check the match.
    static constexpr const char* kStoryboardIdentifier = "chartViewController";
    // A C string pointer: compare its text, for instance through std::string, since == between two
    // char pointers compares addresses.
    static constexpr const char* kSortSegue = "chart_sort";
    static constexpr double kDayHeaderHeight = 44;

    OVChartViewController();
    // Must be defined where DateFormatter, OVCompoundSymbol and SunCalculations are complete
    // types. They are only declared here and sit in std::unique_ptr members, so a destructor
    // defaulted in this header would not compile.
    ~OVChartViewController() override;

    // ---- Hand-over from the weather pages ----
    void setCurrentLocation(std::shared_ptr<vbase::LocationResult> location) override;
    // Null until a location has been handed over. The reference follows the member, so copy the
    // shared_ptr if the location must survive the next hand-over.
    const std::shared_ptr<vbase::LocationResult>& currentLocation() const { return currentLocation_; }
    void setAlerts(pf::Array alerts) override;
    const pf::Array& alerts() const { return alerts_; }
    // Stores the flag and nothing else: this call redraws no row, so views already built keep the
    // look they have.
    void setIsWindThemeMode(bool windTheme) override { isWindThemeMode_ = windTheme; }
    // The weather service read from: the central store's unless set.
    void setWs(std::shared_ptr<vbase::WeatherService> service) { ws_ = std::move(service); }
    bool isWindThemeMode() const { return isWindThemeMode_; }

    // ---- Outlets ----
    pf::ui::ScrollView* chartScrollView() const { return chartScrollView_.get(); }
    void setChartScrollView(std::shared_ptr<pf::ui::ScrollView> view);
    pf::ui::ActivityIndicatorView* loadingIndicator() const { return loadingIndicator_.get(); }
    void setLoadingIndicator(std::shared_ptr<pf::ui::ActivityIndicatorView> view) { loadingIndicator_ = std::move(view); }

    // ---- Building ----
    void createChart() override;
    // Takes the size as an argument instead of relying on the view's current bounds, so a layout
    // can be made for a size the view has yet to reach, as during a rotation.
    void createChartForSize(const pf::Size& size);
    void didReloadData();
    void chartWasSorted();
    void showHelp();
    void daySelected(DayButton& button);
    void dismiss();

    // ---- What a rebuild left (for the host and tests) ----
    const Days& dayData() const { return dayData_; }
    const std::vector<std::string>& chartOrderArray() const { return chartOrderArray_; }
    unsigned long columnWidth() const { return columnWidth_; }
    double chartHeight() const { return chartHeight_; }
    double xDayOffset() const { return xDayOffset_; }
    long long userInterfaceIdiom() const { return userInterfaceIdiom_; }
    int rebuilds() const { return rebuilds_; }
    // The chart of a graph type 0–5, once made.
    HorizontalChartViewController* chart(long long graphType) const;
    // Whether every chart drawn on a worker has its picture back (each chart renders there once
    // it is first drawn off screen).
    bool backgroundRenderingsLanded() const;
    // The row tops of the last rebuild, by row identifier.
    const std::vector<std::pair<std::string, double>>& rowTops() const { return rowTops_; }
    const std::vector<std::shared_ptr<pf::ui::View>>& windViews() const { return windViews_; }
    const std::vector<std::shared_ptr<SymbolContainerView>>& symbolContainers() const { return symbolContainers_; }
    // Spells out the vector type because the Labels alias is private. Returning a reference means
    // the vector must outlive the call, so a temporary can't serve for an unknown row name.
    const std::vector<std::shared_ptr<pf::ui::Label>>& labels(const std::string& row) const;
    const std::vector<std::shared_ptr<pf::ui::View>>& sunContainers() const { return sunContainers_; }
    const std::vector<std::shared_ptr<pf::ui::View>>& windDayItemContainers() const { return windDayItemContainers_; }
    // Null as long as no header has been made, which is the normal state away from tablets, so
    // check before use.
    PullToRefreshHeaderView* refreshHeaderView() const { return refreshHeaderView_.get(); }
    const std::vector<pf::ui::View*>& nonHorizontalScrollingViews() const { return nonHorizontalScrollingViews_; }
    const std::vector<pf::ui::View*>& nonVerticalScrollingViews() const { return nonVerticalScrollingViews_; }
    const std::vector<pf::ui::View*>& yAxisViews() const { return yAxisViews_; }

    // ---- Screen ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(const pf::Size& size, pf::ui::TransitionCoordinator& coordinator) override;
    void prepareForSegue(pf::ui::StoryboardSegue& segue, const void* sender) override;
    void awakeFromNib() override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    // ---- Scrolling ----
    void scrollViewDidScroll(pf::ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(pf::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ui::ScrollView& scrollView, bool willDecelerate) override;

    // ---- Pull-to-refresh (tablets) ----
    void refreshHeaderDidTriggerRefresh(PullToRefreshHeaderView& header) override;
    bool refreshHeaderDataSourceIsLoading(PullToRefreshHeaderView& header) override;
    // Three answers are possible: yes, no, or an empty optional for no answer. Testing the
    // optional itself only tells whether there is an answer, not whether it is yes.
    std::optional<bool> refreshHeaderShouldStartUpdating(PullToRefreshHeaderView& header) override;
    // An empty outer optional and a present one holding an empty date are different answers.
    // Returning std::nullopt gives the first; returning std::optional<pf::Date>{} gives the
    // second.
    std::optional<std::optional<pf::Date>> refreshHeaderDataSourceLastUpdated(PullToRefreshHeaderView& header) override;

private:
    using Position = pf::Point;
    using Labels = std::vector<std::shared_ptr<pf::ui::Label>>;
    using Graph = std::shared_ptr<const HorizontalGraphData>;

    void doInit();
    // Whole points, rounded in single precision with halves away from zero.
    static double roundf(double value);
    vbase::WeatherService& weatherService() const;
    // False until the idiom has been read, since the field starts at 0; layout that depends on it
    // must come later.
    bool onTablet() const { return userInterfaceIdiom_ == 1; }
    void setLayoutNumbers(const pf::Size& size);
    void sendEvent(const std::string& category, const std::string& action, const std::string& label = "");
    pf::ui::View& content() const;
    void addView(const std::shared_ptr<pf::ui::View>& view);
    double contentWidth() const;
    double expectedContentWidth(double width) const;
    double dayX(std::size_t day) const;
    void applyLabelStyle(pf::ui::Label& label) const;
    // A per-day value of a strip: centred, size 14, shrinking to fit.
    void styleStripLabel(pf::ui::Label& label, const pf::Color& colour) const;
    // Takes the list by non-const reference so that a label missing for this day can be added to
    // it and found again at the same index.
    std::shared_ptr<pf::ui::Label> labelAt(Labels& labels, std::size_t day);

    // Rows.
    Position addRow(const std::string& identifier, Position at, const pf::Size& size, const Days& days, const Graph& graph);
    Position addSymbolsAtPosition(Position at, const pf::Size& size, const Days& days);
    Position addWindDayItemsAtPosition(Position at, const pf::Size& size, const Days& days);
    Position addTemperatureChartAtPosition(Position at, const pf::Size& size, const Days& days, const Graph& graph);
    Position addWindChartAtPosition(Position at, const pf::Size& size, const Days& days, const Graph& graph);
    Position addPrecChartAtPosition(Position at, const pf::Size& size, const Days& days, const Graph& graph);
    Position addPressureChartAtPosition(Position at, const pf::Size& size, const Days& days, const Graph& graph);
    Position addSunChartAtPosition(Position at, const pf::Size& size, const Days& days, const Graph& graph);
    Position addHumidityChartAtPosition(Position at, const pf::Size& size, const Days& days, const Graph& graph);
    // Common frame of the chart rows. It returns the chart, not a Position, so each calling row
    // works out the next position itself. The callback receives the top of the strip, which spares
    // the caller from repeating the heights above it.
    HorizontalChartViewController& chartRow(long long graphType, Position at, const pf::Size& size, const Graph& graph,
                                            double stripHeight, const std::string& title, const std::string& icon,
                                            const std::string& units1, const std::string& units2,
                                            const std::function<void(double stripTop)>& fillStrip);
    void addStandardWindStrip(double stripTop, const Days& days);
    void addWindThemeStrip(double stripTop, const Days& days);
    void addSunBox(std::size_t day, double stripTop, const vbase::WSDay& record);
    void setAlertBadge(SymbolContainerView& view, std::size_t day);
    std::shared_ptr<pf::ui::View> createTitleLabelWithName(const std::string& name, Position at, const pf::Size& size);
    std::shared_ptr<pf::ui::View> createTitleViewSymbol(const std::string& icon, const std::string& units1,
                                                        const std::string& units2, Position at, const pf::Size& size);
    void createSeparatorViewAtPosition(Position at, double height);
    void createSeparatorViewAtPosition(Position at);
    bool shouldEnableBackgroundDrawForChartAtPosition(Position at, const pf::Size& size) const;
    void addRowIcon(const std::string& icon, double rowY, double containerY, double containerHeight);

    // Day header.
    void createDayHeaderWithDayData(const Days& days);
    std::shared_ptr<pf::ui::View> createDayViewAtPosition(Position at, pf::Date date, std::size_t index);

    std::unique_ptr<pf::DateFormatter> df_;
    std::unique_ptr<pf::DateFormatter> dfMd_;
    std::unique_ptr<pf::DateFormatter> dfTime_;
    // The colours start fully transparent, so anything styled before they are set is invisible
    // rather than wrongly coloured.
    pf::Color backgroundColor_ = pf::Color::clearColor();
    pf::Color separatorColor_ = pf::Color::clearColor();
    pf::Color ovYellow_ = pf::Color::clearColor();
    pf::Color ovBlue_ = pf::Color::clearColor();
    pf::Color ovTurquoise_ = pf::Color::clearColor();
    // Unsigned, so convert to double before subtracting: 82 - 100 here wraps to a huge number
    // instead of giving -18. Multiplying is fine: 10 columns take 820 points.
    unsigned long columnWidth_ = 82;
    double chartHeaderHeight_ = 28;
    double chartHeaderHeightPadding_ = 4;
    double chartHeight_ = 128;
    double xChartOffset_ = 0;
    double xDayOffset_ = 26;
    std::vector<std::string> chartOrderArray_;
    Days dayData_;
    // These three lists don't own their views. Something else must keep each view alive while it
    // is listed, and a view has to leave the lists before its last owner lets go, or the pointer
    // dangles.
    std::vector<pf::ui::View*> nonHorizontalScrollingViews_;
    std::vector<pf::ui::View*> nonVerticalScrollingViews_;
    std::vector<pf::ui::View*> yAxisViews_;
    // Unlike the plain pointer lists above, this one shares ownership: clearing it may destroy
    // views those lists still point to.
    std::vector<std::shared_ptr<pf::ui::View>> removableViews_;
    Labels tnLabels_, txLabels_, prrrLabels_, rrrLabels_, sunTimeLabels_, sunRiseLabels_, sunSetLabels_, uvLabels_,
        weatherTextLabels_;
    std::vector<std::shared_ptr<pf::ui::ImageView>> sunIconViews_, sunRiseIconViews_, sunSetIconViews_;
    std::vector<std::shared_ptr<pf::ui::View>> windViews_;
    // Kept apart from isWindThemeMode_, whose setter leaves windViews_ untouched. The two flags
    // can therefore differ until the wind row is built again.
    bool windViewsForWindTheme_ = false;
    std::vector<std::shared_ptr<pf::ui::View>> sunContainers_;
    std::vector<std::shared_ptr<SymbolContainerView>> symbolContainers_;
    std::vector<std::shared_ptr<pf::ui::View>> windDayItemContainers_;
    // One single view, not to be confused with the symbolContainers_ list, whose name differs by
    // one letter; the same goes for windDayItemContainer_ below.
    std::shared_ptr<pf::ui::View> symbolContainer_;
    std::shared_ptr<pf::ui::View> windDayItemContainer_;
    std::shared_ptr<HorizontalChartViewController> temperatureChart_, windChart_, precChart_, pressureChart_, sunChart_,
        humChart_;
    long long userInterfaceIdiom_ = 0;
    // Empty is not the same as a clear colour: check for a value before reading it.
    std::optional<pf::Color> labelShadowColor_;
    pf::Size labelShadowOffset_{0, 0};
    std::shared_ptr<PullToRefreshHeaderView> refreshHeaderView_;
    // Empty until a drag has been recorded, so any sum on the elapsed time must first check that a
    // date is there.
    std::optional<pf::Date> willBeginDrag_;
    bool viewDidAppearFirstTime_ = false;
    std::unique_ptr<vui::OVCompoundSymbol> cs_;
    std::unique_ptr<vbase::SunCalculations> sunCalc_;
    bool isWindThemeMode_ = false;
    std::shared_ptr<pf::ui::ScrollView> chartScrollView_;
    std::shared_ptr<pf::ui::ActivityIndicatorView> loadingIndicator_;
    std::shared_ptr<vbase::LocationResult> currentLocation_;
    pf::Array alerts_;
    std::shared_ptr<vbase::WeatherService> ws_;
    pf::NotificationToken sortedToken_;
    int rebuilds_ = 0;
    std::vector<std::pair<std::string, double>> rowTops_;
};

}  // namespace app
