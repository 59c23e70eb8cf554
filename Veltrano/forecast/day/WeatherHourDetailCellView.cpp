/*
 * Lays out and fills the day screen's tall row for one forecast step. setData stores the step,
 * writes the labels, symbol and wind arrow, then calls showBars, which turns rain and sunshine
 * into shares from 0 to 1. layoutBars turns those shares into bar frames. The shares are kept as
 * members, so layoutSubviews can place the bars again at a new size without reading the step. The
 * step is kept too, because a later change of the day's largest rain amount redraws the bars from
 * it.
 */
#include "Veltrano/forecast/day/WeatherHourDetailCellView.h"

#include <algorithm>

#include "Veltrano/forecast/common/HourRowTools.h"
#include "Veltrano/forecast/common/RowLook.h"
#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/forecast/hours/WeatherHourDetailViewController.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/view/Device.h"

namespace app {
namespace {

using vbase::MeteoMapping;

// An empty outline for one bar. Clipping keeps the bar inside the outline, and the clear
// background lets the row's colour show through the unfilled part.
std::shared_ptr<pf::ui::View> barFrame() {
    auto frame = std::make_shared<pf::ui::View>();
    frame->setBackgroundColor(pf::Color::clearColor());
    frame->setClipsToBounds(true);
    frame->layer().setBorderWidth(1.0);
    frame->layer().setBorderColor(pf::Color::colorWithWhite(1, 0.5));
    return frame;
}

}  // namespace

// The constructor makes the whole view tree, so each outlet getter has a view to return from then
// on. No step is known yet, which is why the bars start hidden.
WeatherHourDetailCellView::WeatherHourDetailCellView(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      intervalStart_(HourRowTools::label(pf::Font::systemFontOfSize(13))),
      intervalEnd_(HourRowTools::label(pf::Font::boldSystemFontOfSize(16))),
      symbol_(std::make_shared<pf::ui::ImageView>()),
      tt_(HourRowTools::label(pf::Font::boldSystemFontOfSize(30))),
      prrr_(HourRowTools::label(pf::Font::systemFontOfSize(14))),
      rrr_(HourRowTools::label(pf::Font::systemFontOfSize(14))),
      sun_(HourRowTools::label(pf::Font::systemFontOfSize(14), pf::TextAlignment::Right)),
      sunUnit_(HourRowTools::label(pf::Font::systemFontOfSize(12))),
      windView_(std::make_shared<OVWindArrow>(OVWindArrow::NibParts{})),
      weatherText_(HourRowTools::label(pf::Font::systemFontOfSize(14))),
      sunFrame_(barFrame()),
      sunBar_(std::make_shared<pf::ui::View>()),
      rainFrame_(barFrame()),
      rainBar_(std::make_shared<pf::ui::View>()),
      alertView_(pf::ui::Button::buttonWithType(pf::ui::Button::Type::Custom)) {
    // layoutBars reads each bar's superview for its size, so both bars must sit inside their
    // frames before the first layout. They are therefore not in the list of direct children below.
    sunFrame_->addSubview(sunBar_);
    rainFrame_->addSubview(rainBar_);
    for (const std::shared_ptr<pf::ui::View>& view : std::initializer_list<std::shared_ptr<pf::ui::View>>{
             intervalStart_, intervalEnd_, symbol_, tt_, prrr_, rrr_, sun_, sunUnit_, windView_, weatherText_, rainFrame_,
             sunFrame_, alertView_}) {
        contentView().addSubview(view);
    }
    weatherText_->setNumberOfLines(2);
    // Long texts shrink to fit down to 70 percent of their size: the 30-point temperature goes no
    // smaller than 21 points.
    for (pf::ui::Label* label : {intervalStart_.get(), intervalEnd_.get(), tt_.get(), weatherText_.get()}) {
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.7);
    }
    // Nothing in this class shows the warning mark again; that is left to the screen.
    alertView_->setHidden(true);
    sunBar_->setHidden(true);
    rainBar_->setHidden(true);
    setUp();
}

void WeatherHourDetailCellView::setUp() {
    RowLook::apply(*this);
    rainBar_->setBackgroundColor(Colors::rain());
    sunBar_->setBackgroundColor(Colors::ovYellow());
}

// Dropping the step matters for the order of later calls: setMaxPrecipitation on a reused row
// would otherwise redraw the bars from the previous row's step.
void WeatherHourDetailCellView::prepareForReuse() {
    TableViewCell::prepareForReuse();
    hour_.reset();
}

// The same steps as the hour detail's rain bar.
double WeatherHourDetailCellView::rainScaleFor(double maxPrecipitation) {
    return WeatherHourDetailViewController::rainScaleFor(maxPrecipitation);
}

// At 375 points k is 1 and bars is 303: the rain frame spans 311 to 335, the sun frame 343 to 367,
// and the weather text is 199 wide. At 320 points k is about 0.85 and the left columns shrink,
// while the bars stay 24 wide. On wider rows k stays 1 and the weather text takes the extra width.
void WeatherHourDetailCellView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double w = contentView().bounds().width;
    const double h = contentView().bounds().height;
    // Proportions of a 375-point row; the bars keep their width at the right edge.
    const double k = std::min(1.0, w / 375);
    const double bars = w - 72;
    intervalStart_->setFrame({10, 10, 80 * k, 18});
    intervalEnd_->setFrame({10, 28, 80 * k, 22});
    symbol_->setFrame({12, 58, 64 * k, 64 * k});
    tt_->setFrame({96 * k, 10, 90 * k, 40});
    alertView_->setFrame({190 * k, 16, 34, 28});
    weatherText_->setFrame({96 * k, 52, bars - 96 * k - 8, 40});
    prrr_->setFrame({96 * k, 100, 62 * k, 18});
    rrr_->setFrame({96 * k, 120, 62 * k, 18});
    sun_->setFrame({160 * k, 100, 34 * k, 18});
    sunUnit_->setFrame({198 * k, 101, 30 * k, 16});
    windView_->setFrame({bars - 56, 94, 48, 48});
    rainFrame_->setFrame({bars + 8, 12, 24, h - 24});
    sunFrame_->setFrame({bars + 40, 12, 24, h - 24});
    // This has to come last, since it reads the frame heights set just above.
    layoutBars();
}

void WeatherHourDetailCellView::layoutBars() {
    // The tops follow the frames' heights: a row filled before the table gave it its height shows
    // the same shares once it has it.
    sunBarTopConstraint_ = sunFrame_->bounds().height * (1 - sunShare_);
    rainBarTopConstraint_ = rainFrame_->bounds().height * (1 - rainShare_);
    for (auto [bar, top] : {std::pair{sunBar_.get(), sunBarTopConstraint_}, std::pair{rainBar_.get(), rainBarTopConstraint_}}) {
        // The bar is measured from the top of its frame and reaches the bottom. With a share of
        // 0.2 in a frame 126 high, top is 100.8 and the bar is 25.2 high.
        const pf::Rect frame = bar->superview()->bounds();
        bar->setFrame({0, top, frame.width, std::max(0.0, frame.height - top)});
    }
}

void WeatherHourDetailCellView::setData(std::shared_ptr<vbase::WSHour> hour,
                                        const std::shared_ptr<vbase::LocationResult>& location, bool daylight) {
    hour_ = std::move(hour);
    // Any pending layout is done first, so the bar frames have their current size when showBars
    // measures them.
    layoutIfNeeded();
    // A null step only hides the bars; the labels are left as they are.
    if (!hour_) {
        showBars();
        return;
    }
    const vbase::WSHour& step = *hour_;
    showTimes(step, location.get());
    HourRowTools::showSymbol(*symbol_, step, HourRowTools::symbols());
    tt_->setText(step.formattedTt());
    HourRowTools::showAmounts(*prrr_, *rrr_, nullptr, step, HourRowTools::Reading::Double);
    // The minutes alone: the unit has a label of its own.
    const bool sunshine = HourRowTools::isPresent(step.sun(), HourRowTools::Reading::Double);
    sun_->setText(sunshine ? MeteoMapping::formattedMinString(*step.sun(), "") : ForecastTexts::kMissing);
    sunUnit_->setText(ForecastTexts::localized("min"));
    HourRowTools::showWind(*windView_, step);
    std::string text;
    // The wording needs both values; if either is absent the text is empty.
    if (step.n() && step.ww()) text = MeteoMapping::stringForN(*step.n(), *step.ww(), ForecastTexts::language(), daylight).value_or("");
    weatherText_->setText(ForecastTexts::capitalizedWords(text));
    // The background is the same by day and night; daylight only chooses the wording above.
    setBackgroundColor(Colors::obsNighttime());
    contentView().setBackgroundColor(Colors::obsNighttime());
    showBars();
    // The spoken summary reads the labels' texts, so it is built after they have been filled.
    if (pf::ui::Device::currentDevice().isVoiceOverRunning()) buildAccessibility(step, location);
}

void WeatherHourDetailCellView::showTimes(const vbase::WSHour& hour, const vbase::LocationResult* location) {
    try {
        // The formatter is a shared object reached by reference, so its zone is set on each call
        // and not assumed from the last one.
        pf::DateFormatter& formatter = HourRowTools::shortTimeFormatter();
        // Without a place the times are the device's.
        formatter.setTimeZone(location ? HourRowTools::zoneFor(*location) : pf::TimeZone::defaultTimeZone());
        HourRowTools::showSpan(*intervalStart_, *intervalEnd_, hour, formatter, HourRowTools::Undated::Keep);
    } catch (const std::exception& failure) {
        // The row carries on with the times it showed before.
        pf::Log::write(std::string("WeatherHourDetailCellView: interval times: ") + failure.what());
    }
}

// May be called before or after setData: without a step the value is only stored, and setData uses
// it when it draws the bars.
void WeatherHourDetailCellView::setMaxPrecipitation(double millimetres) {
    maxPrecipitation_ = millimetres;
    if (hour_) showBars();
}

void WeatherHourDetailCellView::showBars() {
    if (!hour_) {
        sunBar_->setHidden(true);
        rainBar_->setHidden(true);
        return;
    }
    const int unit = ForecastTexts::unit(vbase::kKeyPrecipiration);
    // The scale is chosen in millimetres and then converted like the amount, so both sides of the
    // division are in the user's unit.
    const double scale = MeteoMapping::mapMMToUnit(unit, rainScaleFor(maxPrecipitation_));
    const double rrr = ForecastTexts::value(hour_->rrr());
    const double amount = MeteoMapping::mapMMToUnit(unit, rrr > 0 ? rrr : 0);
    // An amount at or above the scale fills the bar without dividing. An amount of 2 on a scale of
    // 10 gives 0.2.
    rainShare_ = std::clamp(amount < scale ? amount / scale : 1.0, 0.0, 1.0);
    // The interval is in seconds and sunshine in minutes: 3600 seconds make 60 minutes, so 45
    // minutes of sun give a share of 0.75. Negative readings count as none.
    const double minutes = ForecastTexts::value(hour_->interval()) / 60;
    const double sun = ForecastTexts::value(hour_->sun());
    // A step without length has no share of sunshine.
    sunShare_ = minutes > 0 ? std::clamp((sun > 0 ? sun : 0) / minutes, 0.0, 1.0) : 0;
    layoutBars();
    sunBar_->setHidden(false);
    rainBar_->setHidden(false);
}

void WeatherHourDetailCellView::buildAccessibility(const vbase::WSHour& hour,
                                                   const std::shared_ptr<vbase::LocationResult>& location) {
    // The direction is spoken as the record holds it.
    const double dd = ForecastTexts::value(hour.dd());
    // The marker test comes first, so the reading is dereferenced only when there is a number to
    // speak.
    const std::string direction = dd <= -9999 ? std::string(ForecastTexts::kMissing) : hour.dd()->toValue().description();
    const double ff = ForecastTexts::value(hour.ff());
    const std::string wind =
        ff <= -9999 ? ForecastTexts::kMissing : MeteoMapping::formattedWindString(ff, ForecastTexts::unit(vbase::kKeyWind));
    // A missing sunshine value is spoken as the dash it shows, not as its marker number.
    const std::string sun = HourRowTools::isPresent(hour.sun(), HourRowTools::Reading::Double) ? hour.formattedSunAccessible()
                                                                                              : std::string(ForecastTexts::kMissing);
    HourRowTools::speak(*this, {intervalEnd_->text(), HourRowTools::spokenWeather(hour, location.get()), tt_->text(), direction,
                                wind, sun, prrr_->text(), rrr_->text()});
}

}  // namespace app
