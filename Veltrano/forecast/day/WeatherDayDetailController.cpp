/*
 * Presents one day record as a small panel, with either its night or its daytime values. Data may
 * arrive before the view exists: setData stores it, and viewDidLoad creates the subviews, sets the
 * captions and then fills in what was stored. Each fill reads the units and language anew, picks
 * the night, day or empty variant, and finishes by copying the texts to the screen reader's
 * labels. Numbers go through valueOf to one missing marker, which the text helpers turn into the
 * missing text. Frames, including the pointer's, are set in the layout pass.
 */
#include "Veltrano/forecast/day/WeatherDayDetailController.h"

#include <cmath>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace app {
namespace {

using vbase::MeteoMapping;
using vbase::Number;

// The helpers compare with `<=`, so the marker itself and anything below it count as missing.
constexpr double kMissing = ForecastTexts::kMissingValue;

// Not a number or infinite reads as missing: no text says "nan".
double valueOf(const std::optional<Number>& number) {
    // The finite test has to come here: a NaN compares false with everything, so `<= kMissing`
    // would let it through as a real value.
    const double value = ForecastTexts::value(number);
    return std::isfinite(value) ? value : kMissing;
}

// The marker is tested in Celsius, before the conversion, so it cannot turn into an ordinary
// looking number in another unit.
std::string temperatureText(double celsius, int unit) {
    return celsius <= kMissing ? ForecastTexts::kMissing : MeteoMapping::formattedTempString(celsius, unit);
}

std::string windText(double knots, int unit) {
    return knots <= kMissing ? ForecastTexts::kMissing : MeteoMapping::formattedWindString(knots, unit);
}

// Zero is above the marker, so a dry day goes to the formatter and does not read as missing.
std::string rainText(double mm, int unit) {
    return mm <= kMissing ? ForecastTexts::kMissing : MeteoMapping::formattedPrecipitationString(mm, unit);
}

std::string probabilityText(const std::optional<Number>& prrr) {
    const double value = valueOf(prrr);
    if (value <= kMissing) return ForecastTexts::kMissing;
    // The number as its own text: 40 shows as "40%".
    const std::string number = value == std::round(value) ? pf::format("%lld", static_cast<long long>(value)) : pf::format("%g", value);
    // `%@` takes the number's text and `%%` prints one percent sign, so 12.5 becomes "12.5%" and
    // 40.0 becomes "40%".
    return pf::format("%@%%", number);
}

std::string conditionsText(const std::optional<Number>& n, const std::optional<Number>& ww, const std::string& language,
                           bool daylight, bool capitalized) {
    // Both codes are needed for a text. Without them the label stays blank instead of showing the
    // missing text.
    if (!n || !ww) return "";
    const auto text = MeteoMapping::stringForN(*n, *ww, language, daylight);
    // The mapping may return no text; that also ends as an empty string.
    return (capitalized ? MeteoMapping::capitalizeFirst(text) : text).value_or("");
}

// Missing when any input is.
std::string feltText(double temperature, double wind, double dewPoint, int unit) {
    // Tested before the calculation, because a marker would enter the formula as a real
    // temperature, wind or dew point. The formula gets Celsius and knots; the unit is applied to
    // its result.
    if (temperature <= kMissing || wind <= kMissing || dewPoint <= kMissing) return ForecastTexts::kMissing;
    return temperatureText(MeteoMapping::comfortTempWithTemperature(temperature, wind, dewPoint), unit);
}

// A notch hanging from the summary above, over the tapped part: in the summary's shadow, since the
// summary's own colours (the night parts' is the panel's) would vanish against the panel.
std::shared_ptr<const pf::Image> pointerImage() {
    // A triangle with its flat edge from (0,0) to (20,0) and its tip at (10,10). The size matches
    // the pointer's frame in viewDidLayoutSubviews, so a change here needs one there.
    auto image = pf::ImageRenderer({20, 10}, 2).image([](pf::GraphicsContext& context) {
        context.setFillColor(pf::Color::colorWithWhite(0, 0.25));
        context.beginPath();
        context.moveTo(0, 0);
        context.addLineTo(20, 0);
        context.addLineTo(10, 10);
        context.closePath();
        context.fillPath();
    });
    return image ? std::make_shared<const pf::Image>(std::move(*image)) : nullptr;
}

}  // namespace

WeatherDayDetailController::WeatherDayDetailController() { setPreferredContentSize({kWidth, kHeight}); }

unsigned WeatherDayDetailController::supportedInterfaceOrientations() const { return pf::ui::InterfaceOrientationMaskPortrait; }

// Creates the subviews and sets the outlets. The outlets are raw pointers: once this returns, the
// view tree is what keeps the objects alive, so a subview must not be removed while its outlet is
// in use.
void WeatherDayDetailController::build() {
    pf::ui::View& root = view();
    root.setBackgroundColor(Colors::nighttime());
    const auto add = [&root](double size, bool bold, double alpha, int lines = 1) {
        auto label = std::make_shared<pf::ui::Label>();
        label->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
        label->setTextColor(pf::Color::colorWithWhite(1, alpha));
        label->setNumberOfLines(lines);
        // One-line labels shrink to fit, down to 0.6 of their size (28 points to 16.8); labels
        // with more lines wrap instead.
        label->setAdjustsFontSizeToFitWidth(lines == 1);
        label->setMinimumScaleFactor(0.6);
        root.addSubview(label);
        return label.get();
    };
    ttLabel = add(12, false, 0.75);
    tt = add(28, true, 1);
    conditions = add(14, false, 1, 2);
    // The pairs hold the addresses of the outlets, so the assignments in the loop set the members
    // themselves.
    for (auto [caption, value] : {std::pair{&wcLabel, &wc}, std::pair{&windLabel, &ff}, std::pair{&gustsLabel, &ffg},
                                  std::pair{&prrrLabel, &prrr}, std::pair{&rrrLabel, &rrr}}) {
        *caption = add(10, false, 0.75, 2);
        *value = add(15, true, 1);
        (*caption)->setTextAlignment(pf::TextAlignment::Center);
        (*value)->setTextAlignment(pf::TextAlignment::Center);
    }
    auto arrow = std::make_shared<OVWindArrow>(OVWindArrow::NibParts{});
    root.addSubview(arrow);
    windArrow = arrow.get();
    auto pointer = std::make_shared<pf::ui::ImageView>(pointerImage());
    root.addSubview(pointer);
    positonIndicator = pointer.get();
}

void WeatherDayDetailController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Built once: with the outlets already set, a second set of subviews would cover the first.
    if (!tt) build();
    wcLabel->setText(ForecastTexts::localized("Feels Like"));
    windLabel->setText(ForecastTexts::localized("Wind"));
    gustsLabel->setText(ForecastTexts::localized("Gusts"));
    prrrLabel->setText(ForecastTexts::localized("Precipitation Prob."));
    rrrLabel->setText(ForecastTexts::localized("Precipitation Amount"));
    // Catches up on a setData that came before the view was loaded.
    if (filled_) fill();
}

void WeatherDayDetailController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    // Layout can only place subviews once the outlets are set.
    if (!tt) return;
    const double w = view().bounds().width;
    // The stored value is the pointer's centre, and 10 is half its width: a centre of 187.5 gives
    // x 177.5.
    positonIndicator->setFrame({positionIndicatorCenter_ - 10, 0, 20, 10});
    ttLabel->setFrame({16, 14, 120, 16});
    tt->setFrame({16, 30, 110, 36});
    windArrow->setFrame({128, 18, 48, 48});
    conditions->setFrame({186, 18, w - 202, 48});
    // Five equal columns between margins of 8 points. At a width of 375 each is 71.8 wide, and the
    // second starts at 79.8.
    const double column = (w - 16) / 5;
    const std::pair<pf::ui::Label*, pf::ui::Label*> grid[] = {{wcLabel, wc}, {windLabel, ff}, {gustsLabel, ffg}, {prrrLabel, prrr}, {rrrLabel, rrr}};
    for (std::size_t i = 0; i < std::size(grid); ++i) {
        const double x = 8 + column * static_cast<double>(i);
        grid[i].first->setFrame({x, 78, column, 28});
        grid[i].second->setFrame({x, 110, column, 24});
    }
}

void WeatherDayDetailController::setData(std::shared_ptr<vbase::WSDay> day, std::vector<std::shared_ptr<vbase::WSHour>> hours,
                                         bool night) {
    day_ = std::move(day);
    hours_ = std::move(hours);
    night_ = night;
    // Set for a null day as well, so that viewDidLoad then shows the missing texts instead of
    // blank labels.
    filled_ = true;
    if (isViewLoaded()) fill();
}

void WeatherDayDetailController::setPositionIndicatorCenter(double center) {
    positionIndicatorCenter_ = center;
    // Moving the pointer is left to the layout pass. Before loading, storing the centre is enough,
    // as the first layout reads it.
    if (isViewLoaded()) view().setNeedsLayout();
}

void WeatherDayDetailController::fill() {
    // Units and language may have changed since the last update.
    const int temperature = ForecastTexts::unit(vbase::kKeyTemperature);
    const int wind = ForecastTexts::unit(vbase::kKeyWind);
    const int rain = ForecastTexts::unit(vbase::kKeyPrecipiration);
    const std::string language = ForecastTexts::language();
    ttLabel->setText(ForecastTexts::localized(night_ ? "Nightly Low" : "Daytime High"));
    // The null test comes first because both other variants take the record by reference.
    if (!day_) fillEmpty();
    else if (night_) fillNight(*day_, temperature, wind, rain, language);
    else fillDay(*day_, temperature, wind, rain, language);
    // Must come last, as it copies the texts the labels have just been given.
    describeValues();
}

void WeatherDayDetailController::describeValues() {
    for (pf::ui::Label* value : {tt, ff, ffg, rrr, prrr}) value->setAccessibilityLabel(value->text());
}

void WeatherDayDetailController::fillNight(const vbase::WSDay& day, int temperature, int wind, int rain,
                                           const std::string& language) {
    tt->setText(temperatureText(valueOf(day.tn()), temperature));
    ff->setText(windText(valueOf(day.ff_n()), wind));
    ffg->setText(windText(valueOf(day.ffg_n()), wind));
    rrr->setText(rainText(valueOf(day.rrr_n()), rain));
    prrr->setText(probabilityText(day.prrr_n()));
    conditions->setText(conditionsText(day.n_n(), day.ww_n(), language, false, capitalizesConditions()));
    // The arrow gets the speed in knots, not in the user's unit as the label does.
    windArrow->setNumSpeed(valueOf(day.ff_n()));
    windArrow->setDirection(valueOf(day.dd_n()), true);
    windArrow->setHidden(false);
    // The night's dew point comes from the first step, so an empty list leaves the felt
    // temperature missing.
    wc->setText(hours_.empty() ? std::string(ForecastTexts::kMissing)
                               : feltText(valueOf(day.tn()), valueOf(day.ff_n()), valueOf(hours_.front()->td()), temperature));
}

void WeatherDayDetailController::fillDay(const vbase::WSDay& day, int temperature, int wind, int rain,
                                         const std::string& language) {
    tt->setText(temperatureText(valueOf(day.tx()), temperature));
    ff->setText(windText(valueOf(day.ff()), wind));
    ffg->setText(windText(valueOf(day.ffg()), wind));
    rrr->setText(rainText(valueOf(day.rrr()), rain));
    prrr->setText(probabilityText(day.prrr()));
    conditions->setText(conditionsText(day.n(), day.ww(), language, true, capitalizesConditions()));
    windArrow->setNumSpeed(valueOf(day.ff()));
    windArrow->setDirection(valueOf(day.dd()), true);
    windArrow->setHidden(false);
    // The day's dew point comes from the middle step: 8 steps use index 4, 3 steps use index 1.
    // Fewer than three count as too few for a middle.
    wc->setText(hours_.size() < 3 ? std::string(ForecastTexts::kMissing)
                                  : feltText(valueOf(day.tx()), valueOf(day.ff()), valueOf(hours_[hours_.size() / 2]->td()),
                                             temperature));
}

void WeatherDayDetailController::fillEmpty() {
    for (pf::ui::Label* value : {tt, ff, ffg, rrr, prrr, wc}) value->setText(ForecastTexts::kMissing);
    conditions->setText("");
    // fillNight and fillDay show the arrow again, so an empty fill does not hide it for good.
    windArrow->setHidden(true);
}

}  // namespace app
