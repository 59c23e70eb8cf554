#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/forecast/common/SunlightGradient.h"
#include "platform/foundation/Date.h"
#include "platform/ui/table/TableViewCell.h"

namespace pf {
class DateFormatter;
}
namespace pf::ui {
class GradientLayer;
class ImageView;
class Label;
}  // namespace pf::ui
namespace vbase {
class LocationResult;
class WSRange;
}  // namespace vbase
namespace vui {
class OVCompoundSymbol;
}

namespace app {

// The outlook row of the weather page: the next three forecast intervals side by side, with the
// start of the first and the end of each along the top, each with its symbol, temperature and
// precipitation, over a band in the day colour while the sun is up and the night colour while it
// is down. A screen reader hears a short summary with names for the parts of the day.
class WeatherOverviewCellView : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "overviewCell";
    static constexpr int kColumns = 3;

    explicit WeatherOverviewCellView(const std::string& reuseIdentifier = kReuseIdentifier);
    ~WeatherOverviewCellView() override;

    static double cellHeightForWidth(double width);
    // The localised name of the part of the day that ends at `hour` (0 to 23).
    static std::string descriptionForEndTime(int hour);
    // The hour of `date` on the location's clock (the device's when the location names no zone).
    static int localTimeIntervalEndHour(pf::Date date, const vbase::LocationResult& location);

    void setData(const std::vector<std::shared_ptr<vbase::WSRange>>& data, std::shared_ptr<vbase::LocationResult> location);
    void setGradientBackgroundForStartDtg(std::optional<pf::Date> start, std::optional<pf::Date> end,
                                          const vbase::LocationResult& location);

    // ---- Outlets ----
    pf::ui::Label& label(int index) const { return *labels_.at(static_cast<std::size_t>(index)); }  // 0 to 3
    pf::ui::Label& tt0() const { return *tt0_; }
    pf::ui::View& range(int index) const { return *ranges_.at(static_cast<std::size_t>(index)); }  // 0 to 2
    pf::ui::ImageView& symbol(int index) const { return *symbols_.at(static_cast<std::size_t>(index)); }
    pf::ui::Label& tt(int index) const { return *tts_.at(static_cast<std::size_t>(index)); }
    pf::ui::Label& rrr(int index) const { return *rrrs_.at(static_cast<std::size_t>(index)); }
    pf::ui::View& background() const { return *background_; }
    pf::ui::GradientLayer* sunlightGradient() const { return sunlightLayer_.get(); }
    const SunlightGradient& gradient() const { return gradient_; }

    void layoutSubviews() override;

private:
    void fillColumn(std::size_t column, const vbase::WSRange& record);
    void fillAccessibility(const vbase::LocationResult& location);
    std::string weatherTextOf(const vbase::WSRange& record, const vbase::LocationResult& location) const;

    std::array<std::shared_ptr<pf::ui::Label>, 4> labels_;
    std::shared_ptr<pf::ui::Label> tt0_;
    std::array<std::shared_ptr<pf::ui::View>, 3> ranges_;
    std::array<std::shared_ptr<pf::ui::ImageView>, 3> symbols_;
    std::array<std::shared_ptr<pf::ui::Label>, 3> tts_;
    std::array<std::shared_ptr<pf::ui::Label>, 3> rrrs_;
    std::shared_ptr<pf::ui::View> background_;
    std::shared_ptr<pf::ui::GradientLayer> sunlightLayer_;
    std::unique_ptr<pf::DateFormatter> hourFormatter_;
    std::unique_ptr<vui::OVCompoundSymbol> cs_;
    std::array<std::shared_ptr<vbase::WSRange>, 3> data_;
    SunlightGradient gradient_{SunlightGradient::kOutlookMargin};
};

}  // namespace app
