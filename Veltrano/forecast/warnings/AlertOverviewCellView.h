#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/forecast/common/SunlightGradient.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "platform/foundation/Date.h"
#include "platform/ui/table/TableViewCell.h"

namespace pf {
class DateFormatter;
}
namespace pf::ui {
class GradientLayer;
class Label;
}  // namespace pf::ui
namespace vbase {
class LocationResult;
class OVAlertDescriptor;
}  // namespace vbase

namespace app {

// A row of the warning list: the title of one warning type over a timeline of today and the
// next two days on the location's clock. The timeline's background shows night and day from
// the place's sunrise and sunset, each warning is a bar in its level's colour from its start to
// its end, and five labels mark noon and midnight between the days.
class AlertOverviewCellView : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "alertOverviewCell";
    static constexpr double kHeight = 100;
    static constexpr double kTimelineSpan = 259200;
    static constexpr double kDay = 86400;
    static constexpr double kRamp = 3600;
    static constexpr int kColumns = 3;

    explicit AlertOverviewCellView(const std::string& reuseIdentifier = kReuseIdentifier);
    ~AlertOverviewCellView() override;

    // The warnings of one type at `location`.
    void setData(const std::vector<std::shared_ptr<vbase::OVAlertDescriptor>>& alerts,
                 const std::shared_ptr<vbase::LocationResult>& location);

    // The colour stops of one day from `start` to `end` at the place: night until an hour before
    // sunrise, day from sunrise to sunset, night again an hour after it, and day from the next
    // sunrise; plain day in polar day, plain night in polar night, no colours when the sun
    // cannot be computed. Locations are fractions of the day and may lie outside 0 to 1.
    static SunlightGradient::Stops gradientStops(pf::Date start, pf::Date end, const vbase::LocationResult& location);
    // The same with a calculator the caller keeps for the days it asks about, which keeps its
    // calendar and the events it reckoned.
    static SunlightGradient::Stops gradientStops(pf::Date start, pf::Date end, const vbase::LocationResult& location,
                                                 vbase::SunCalculations& sun);
    // The start of the gradient's day: 00:00 on the location's clock on the current UTC date.
    static pf::Date gradientDayStart(pf::Date now, const vbase::LocationResult& location);
    // The start of the timeline: the UTC midnight of the location's current local date.
    static pf::Date timelineStart(pf::Date now, const vbase::LocationResult& location);
    // The bar of a warning on a timeline `width` points wide and `height` high starting at `origin`;
    // none for a warning without both times.
    static std::optional<pf::Rect> barFrame(const vbase::OVAlertDescriptor& alert, pf::Date origin,
                                            const vbase::LocationResult& location, double width, double height);

    // ---- Outlets ----
    pf::ui::Label& type() const { return *type_; }
    pf::ui::View& background() const { return *background_; }
    pf::ui::Label& timeLabel(int index) const { return *timeLabels_.at(static_cast<std::size_t>(index)); }

    const std::vector<std::shared_ptr<pf::ui::GradientLayer>>& sunlightGradientArray() const { return sunlightGradientArray_; }
    const std::vector<std::shared_ptr<vbase::OVAlertDescriptor>>& data() const { return data_; }

    void layoutSubviews() override;

private:
    void setUp();
    void setGradientBackgroundForStartDtg(std::optional<pf::Date> start, std::optional<pf::Date> end,
                                          const vbase::LocationResult& location, int days);
    void addViewForDescriptor(const vbase::OVAlertDescriptor& alert, pf::Date start);
    void showTimeLabels();

    std::unique_ptr<pf::DateFormatter> hourFormatter_;
    // Kept while the table reuses the row for other warning types and places.
    vbase::SunCalculations sun_;
    std::vector<std::shared_ptr<pf::ui::GradientLayer>> sunlightGradientArray_;
    std::shared_ptr<vbase::LocationResult> location_;
    std::vector<std::shared_ptr<vbase::OVAlertDescriptor>> data_;
    std::optional<long long> uid_;
    std::optional<pf::Date> startDtg_;
    std::optional<pf::Date> endDtg_;

    std::shared_ptr<pf::ui::View> background_;
    std::shared_ptr<pf::ui::Label> type_;
    std::array<std::shared_ptr<pf::ui::Label>, 5> timeLabels_;
};

}  // namespace app
