/*
 * Fills a small popup with a caption and four lines of values for one half of a day, and places a
 * notch above them at a given horizontal position. Data and position may be set before or after
 * the view loads: the setters store them, and loading picks up whatever is there. Once loaded, new
 * data rewrites the texts through fill(), while a new position only asks for another layout pass.
 * Values at or below -9999 count as missing, and each is replaced by the missing text on its own.
 */
#include "Veltrano/forecast/neighbours/WeatherDayDetailController.h"

#include "Veltrano/forecast/common/ForecastTexts.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"

namespace app {
namespace {

using vbase::MeteoMapping;

// Draws a triangle with its base along the top edge and its tip at the middle of the bottom edge;
// in the 20 by 10 frame it gets here, the tip is at (10, 10).
class Pointer : public pf::ui::View {
public:
    void drawRect(const pf::Rect&) override {
        pf::GraphicsContext* context = pf::GraphicsContext::current();
        if (!context) return;
        // A notch hanging from the panel above, over the tapped column.
        context->setFillColor(Colors::nighttime());
        context->beginPath();
        context->moveTo(0, 0);
        context->addLineTo(bounds().width, 0);
        context->addLineTo(bounds().width / 2, bounds().height);
        context->closePath();
        context->fillPath();
    }
};

std::string temperature(const std::optional<vbase::Number>& value) {
    // This test must stay ahead of the dereference below: it relies on ForecastTexts::value()
    // giving -9999 or less for an empty optional.
    if (ForecastTexts::value(value) <= -9999) return ForecastTexts::kMissing;
    return MeteoMapping::formattedTempString(*value, ForecastTexts::unit(vbase::kKeyTemperature));
}

}  // namespace

WeatherDayDetailController::WeatherDayDetailController() { setPreferredContentSize({375, kHeight}); }

void WeatherDayDetailController::viewDidLoad() {
    ViewController::viewDidLoad();
    view().setBackgroundColor(pf::Color::colorWithWhite(0.96));
    pointer_ = std::make_shared<Pointer>();
    pointer_->setBackgroundColor(pf::Color::clearColor());
    view().addSubview(pointer_);
    for (int i = 0; i < 5; ++i) {
        auto label = std::make_shared<pf::ui::Label>();
        label->setFont(i == 0 ? pf::Font::boldSystemFontOfSize(15) : pf::Font::systemFontOfSize(14));
        label->setTextColor(pf::Color::colorWithWhite(0.15));
        view().addSubview(label);
        // Only a raw pointer is kept, so the label lives as long as the view holds it as a
        // subview. Removing one from the view would leave a dangling entry in lines_.
        lines_.push_back(label.get());
    }
    fill();
}

void WeatherDayDetailController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    const double width = view().bounds().width;
    // Half of the width of 20 is taken off, which puts the tip exactly at the stored centre.
    pointer_->setFrame({positionIndicatorCenter_ - 10, 0, 20, 10});
    double top = 14;
    for (pf::ui::Label* line : lines_) {
        line->setFrame({16, top, width - 32, 20});
        // Five lines start at 14, 36, 58, 80 and 102, so the last one ends at 122, inside kHeight.
        top += 22;
    }
}

void WeatherDayDetailController::setData(std::shared_ptr<vbase::WSDay> day,
                                         std::vector<std::shared_ptr<vbase::WSHour>> hours, bool night) {
    day_ = std::move(day);
    hours_ = std::move(hours);
    night_ = night;
    // Before loading there are no labels to write to; viewDidLoad() calls fill() itself once they
    // exist.
    if (isViewLoaded()) fill();
}

void WeatherDayDetailController::setPositionIndicatorCenter(double center) {
    positionIndicatorCenter_ = center;
    if (isViewLoaded()) view().setNeedsLayout();
}

void WeatherDayDetailController::fill() {
    if (lines_.size() < 5) return;
    lines_[0]->setText(ForecastTexts::localized(night_ ? "Nightly Low" : "Daytime High"));
    const int wind = ForecastTexts::unit(vbase::kKeyWind);
    const int rain = ForecastTexts::unit(vbase::kKeyPrecipiration);
    std::shared_ptr<vbase::WSHour> dew;
    if (night_ && !hours_.empty()) dew = hours_.front();
    // Integer division picks the middle step: index 1 of 3, index 2 of 4. With fewer than 3 steps
    // the day half shows no dew point.
    if (!night_ && hours_.size() >= 3) dew = hours_[hours_.size() / 2];
    if (!day_) {
        // Without a day record the caption stays and the four lines below it are replaced
        // entirely, names included, even if hours were given.
        for (std::size_t i = 1; i < lines_.size(); ++i) lines_[i]->setText(ForecastTexts::kMissing);
        return;
    }
    const auto& d = *day_;
    lines_[1]->setText(ForecastTexts::localized("Temperature") + ": " + temperature(night_ ? d.tn() : d.tx()));
    const double ff = ForecastTexts::value(night_ ? d.ff_n() : d.ff());
    // Speed and gust are tested separately, so one can be missing while the other is still
    // formatted.
    const double ffg = ForecastTexts::value(night_ ? d.ffg_n() : d.ffg());
    lines_[2]->setText(ForecastTexts::localized("Wind") + ": " +
                       (ff <= -9999 ? ForecastTexts::kMissing : MeteoMapping::formattedWindString(ff, wind)) + " / " +
                       (ffg <= -9999 ? ForecastTexts::kMissing : MeteoMapping::formattedWindString(ffg, wind)));
    const double rrr = ForecastTexts::value(night_ ? d.rrr_n() : d.rrr());
    // The probability is cut to a whole number when shown: 59.9 becomes "59%".
    const double prrr = ForecastTexts::value(night_ ? d.prrr_n() : d.prrr());
    lines_[3]->setText(ForecastTexts::localized("Precipitation") + ": " +
                       (rrr <= -9999 ? ForecastTexts::kMissing : MeteoMapping::formattedPrecipitationString(rrr, rain)) +
                       ", " + (prrr <= -9999 ? ForecastTexts::kMissing : pf::format("%d%%", static_cast<int>(prrr))));
    lines_[4]->setText(ForecastTexts::localized("Dew Point") + ": " + (dew ? temperature(dew->td()) : ForecastTexts::kMissing));
}

}  // namespace app
