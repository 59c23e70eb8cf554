/*
 * Fills the screen for one step out of an array the opener hands over. Control runs through
 * reload(): loading the view, a change of the user defaults and both swipes end there; it picks
 * the step with hourData() and passes it to the show methods, or calls showNothing() when the step
 * or the location is absent. The data setters refresh nothing, so set them before the view loads
 * or call reload() afterwards. reload() also needs alertButton_, which viewDidLoad creates. The
 * bars take two stages: showBars turns amounts into top offsets, and viewDidLayoutSubviews turns
 * the offsets into frames.
 */
#include "Veltrano/forecast/hours/WeatherHourDetailViewController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/forecast/common/TitleTexts.h"
#include "Veltrano/forecast/warnings/AlertDetailViewController.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVTitleView.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WeatherRecord.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/DateFormatTemplate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/storyboard/Storyboard.h"

namespace app {
namespace {

using vbase::MeteoMapping;

// Seconds. Serves as the step length when a record has no usable interval, and as the divisor that
// turns a length into hours.
constexpr double kHour = 3600;
// Readings count as present only above this limit, so the -9999 used below for a missing value
// fails the test.
constexpr double kMissingBelow = -9998;

double number(const std::optional<vbase::Number>& value) { return ForecastTexts::value(value); }

// A label that is not connected is skipped. The spoken text is written on every call, falling back
// to the visible one, so a label reused for another step does not keep the earlier step's spoken
// text.
void showText(pf::ui::Label* label, const std::string& text, const std::optional<std::string>& spoken = std::nullopt) {
    if (!label) return;
    label->setText(text);
    label->setAccessibilityLabel(spoken.value_or(text));
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

WeatherHourDetailViewController::WeatherHourDetailViewController() : cs_(std::make_unique<vui::OVCompoundSymbol>()) {
    shouldAnimate_ = true;
    cs_->setUseCache(true);
}

WeatherHourDetailViewController::~WeatherHourDetailViewController() = default;

// The pointer is borrowed from hourDataArray_ and must not outlive the array's hold on the record.
// Since the index is unsigned, the one comparison also covers an empty array: 0 >= 0 gives null.
vbase::WSHour* WeatherHourDetailViewController::hourData() const {
    if (selectedHour_ >= hourDataArray_.size()) return nullptr;
    return hourDataArray_[selectedHour_].get();
}

unsigned WeatherHourDetailViewController::supportedInterfaceOrientations() const {
    return pf::ui::InterfaceOrientationMaskPortrait;
}

void WeatherHourDetailViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view().setBackgroundColor(Colors::background());
    setPreferredContentSize({preferredContentSize().width, kPreferredHeight});
    showText(o_.ttLabel, ForecastTexts::localized("Temperature"));
    showText(o_.wcLabel, ForecastTexts::localized("Feels Like"));
    showText(o_.cloudLabel, ForecastTexts::localized("Cloud Cover"));
    showText(o_.sunLabel, ForecastTexts::localized("Sunshine"));
    showText(o_.prrrLabel, ForecastTexts::localized("Precipitation Prob."));
    showText(o_.pppLabel, ForecastTexts::localized("Pressure"));
    showText(o_.rhLabel, ForecastTexts::localized("Rel. Humidity"));

    alertButton_ = pf::ui::Button::buttonWithType(pf::ui::Button::Type::Custom);
    alertButton_->setAlpha(0);
    // Both handlers below hold the screen weakly. The screen owns the button, so a strong
    // reference in the button's handler would form a cycle and keep the screen alive for good.
    std::weak_ptr<ViewController> weak = weak_from_this();
    alertButton_->addTarget(pf::ui::Control::TouchUpInside, [weak](pf::ui::Control&, const pf::ui::Event*) {
        if (auto self = std::static_pointer_cast<WeatherHourDetailViewController>(weak.lock())) self->alertButtonAction();
    });
    view().addSubview(alertButton_);

    defaultsToken_ = pf::NotificationCenter::defaultCenter().addObserver(
        vbase::OVUserDefaultsDidChangeNotification, nullptr, [weak](const pf::Notification&) {
            auto self = std::static_pointer_cast<WeatherHourDetailViewController>(weak.lock());
            if (!self) return;
            // The records may hear of the change after this screen: their texts go first.
            for (const auto& step : self->hourDataArray_) step->resetCache();
            self->reload();
        });
    // The first fill happens without animation, so the screen opens with its values in place. The
    // opener's own setting is put back afterwards and governs later reloads.
    const bool animate = shouldAnimate_;
    shouldAnimate_ = false;
    reload();
    shouldAnimate_ = animate;
    if (!navigationItem().titleView() && o_.titleView) {
        navigationItem().setTitleView(o_.titleView);
    }
}

void WeatherHourDetailViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    // This has to come before the bars are placed: they are measured against the bounds of their
    // superviews, which the callback may change.
    if (layout) layout(*this);
    // The button hangs from the top of the screen's content, across its width.
    alertButton_->setFrame({0, view().safeAreaInsets().top, view().bounds().width, 28});
    // A bar reaches from its top offset down to the bottom of its track. In a track 100 high an
    // offset of 75 leaves a bar 25 high; an offset beyond the track gives height 0, not a negative
    // one.
    const auto place = [](pf::ui::View* bar, double top) {
        if (!bar || !bar->superview()) return;
        const pf::Rect track = bar->superview()->bounds();
        bar->setFrame({0, top, track.width, std::max(0.0, track.height - top)});
    };
    place(o_.sunBar, sunBarTopConstraint);
    place(o_.rainBar, rainBarTopConstraint);
}

// With shouldAnimate_ off the changes run at once, so callers have the same end state either way.
void WeatherHourDetailViewController::animate(double duration, const std::function<void()>& changes) const {
    if (shouldAnimate_) pf::ui::View::animateWithDuration(duration, changes);
    else changes();
}

void WeatherHourDetailViewController::reload() {
    // Settles pending layout first, because showValues asks for a symbol image in the size of the
    // symbol view's bounds.
    view().layoutIfNeeded();
    vbase::WSHour* step = hourData();
    // The location is as necessary as the step: showTitle, showValues and daylightFor dereference
    // location_ without a check of their own.
    if (!step || !location_) {
        showNothing();
        return;
    }
    daylight_ = daylightFor(*step);
    const pf::Color& look = daylight_ ? Colors::daytime() : Colors::nighttime();
    animate(0.3, [this, &look] { view().setBackgroundColor(look); });
    const double interval = number(step->interval());
    // Length in seconds. A missing, zero or negative interval counts as one hour, which also keeps
    // showBars from dividing by zero.
    const double length = interval > 0 ? interval : kHour;
    showTitle(*step, length);
    showValues(*step);
    showWind(*step);
    showBars(*step, length);
    showWarnings(*step);
    view().setNeedsLayout();
}

// Judges the middle of the step, using the first source available: sunrise and sunset together,
// then the reason why there are none, then a calculation from the coordinates. The comparisons are
// strict, so a middle exactly at sunrise counts as night. Any reason other than "nosun" means day,
// and so does a step without a middle.
bool WeatherHourDetailViewController::daylightFor(const vbase::WSHour& step) const {
    const auto middle = StepRules::middleOf(step);
    if (!middle) return true;
    if (sunrise_ && sunset_) return *middle > *sunrise_ && *middle < *sunset_;
    if (sunNullPhenomenon_) return *sunNullPhenomenon_ != "nosun";
    vbase::SunCalculations sun;
    return sun.isDayLightAtDate(*middle, number(location_->longitude()), number(location_->latitude()),
                                ForecastTexts::zoneOf(*location_).value_or(pf::TimeZone::defaultTimeZone()));
}

void WeatherHourDetailViewController::showTitle(const vbase::WSHour& step, double length) {
    std::optional<std::string> detail;
    try {
        const pf::TimeZone zone = ForecastTexts::zoneOf(*location_).value_or(pf::TimeZone::defaultTimeZone());
        pf::DateFormatter dayText;
        dayText.setDateFormat(pf::DateFormatTemplate::dateFormatFromTemplate("EEEE MMMM d", pf::Locale::current()));
        dayText.setTimeZone(zone);
        pf::DateFormatter time;
        time.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
        time.setTimeZone(zone);
        const pf::Date end = step.date().value_or(pf::Date());
        // A record's date marks the end of its step. With a date of 15:00 and a length of 3600 the
        // title reads 14:00 to 15:00. The day name comes from the start, so a step ending at
        // midnight still belongs to the day before.
        const pf::Date start = end.dateByAddingTimeInterval(-length);
        detail = pf::format("%@, %@", dayText.stringFromDate(start),
                            pf::format("%@ - %@", time.stringFromDate(start), time.stringFromDate(end)));
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("WeatherHourDetailViewController: no title date: ") + failure.what());
        detail = std::string();
    }
    if (o_.titleView) TitleTexts::show(*o_.titleView, location_->name().value_or(""), detail);
}

void WeatherHourDetailViewController::showValues(const vbase::WSHour& step) {
    const int temperature = ForecastTexts::unit(vbase::kKeyTemperature);
    const int pressure = ForecastTexts::unit(vbase::kKeyPressure);
    const int rain = ForecastTexts::unit(vbase::kKeyPrecipiration);
    showText(o_.tt, step.formattedTt());
    if (o_.symbol) {
        const auto image = cs_->symbolForCode(step.symbol() ? step.symbol()->integerValue() : -9999,
                                              o_.symbol->bounds().size(), step.date());
        o_.symbol->setImage(image ? std::make_shared<const pf::Image>(*image) : nullptr);
    }
    const double ppp = number(step.ppp());
    showText(o_.ppp, ppp > kMissingBelow ? MeteoMapping::formattedPressureString(step.ppp(), pressure) : ForecastTexts::kMissing);
    const double prrr = number(step.prrr());
    // A missing probability reads as a dash, for the screen reader as well.
    showText(o_.prrr, prrr > kMissingBelow ? pf::format("%d%%", static_cast<int>(prrr)) : ForecastTexts::kMissing);
    const double rrr = number(step.rrr());
    showText(o_.rrr, rrr > kMissingBelow ? MeteoMapping::formattedPrecipitationString(rrr, rain) : ForecastTexts::kMissing);
    const double tt = number(step.tt());
    const double td = number(step.td());
    // Humidity is derived from temperature and dew point, so both must be present. Otherwise rh is
    // only a filler, and the label and the pointer test humid instead of reading it.
    const bool humid = tt > kMissingBelow && td > kMissingBelow;
    const int rh = humid ? MeteoMapping::relHumForTemperature(tt, td) : -9999;
    showText(o_.rh, humid ? pf::format("%d%%", rh) : ForecastTexts::kMissing);
    const double ff = number(step.ff());
    // The felt temperature needs temperature, wind and dew point. If one is missing, -9999 stands
    // in and the label shows the missing mark.
    const double felt = tt > kMissingBelow && ff > kMissingBelow && td > kMissingBelow
                            ? MeteoMapping::comfortTempWithTemperature(tt, ff, td)
                            : -9999;
    showText(o_.wc, felt > -9999 ? MeteoMapping::formattedTempString(std::round(felt), temperature) : ForecastTexts::kMissing);
    const double sun = number(step.sun());
    if (sun > kMissingBelow) showText(o_.sun, step.formattedSun(), step.formattedSunAccessible());
    else showText(o_.sun, ForecastTexts::kMissing);
    const double n = number(step.n());
    // Cloud cover is stored in eighths: 6 gives 75%. The cast cuts off the fraction, so 3, which
    // is 37.5, reads 37%.
    showText(o_.cloud, n > kMissingBelow ? pf::format("%d%%", static_cast<int>(n * 0.125 * 100)) : ForecastTexts::kMissing);

    // The pointers: 1010 hPa and 50 % stand straight up; a missing value leaves its pointer upright.
    pressureAngle_ = ppp > kMissingBelow ? (ppp - 1010) * 2.6 : 0;
    // The range from 0 to 100% spans -135 to 135 degrees; 80% gives 81.
    humidityAngle_ = humid ? rh * 2.7 - 135 : 0;
    const auto turn = [this] {
        if (o_.pressureArrow) o_.pressureArrow->setTransform(pf::AffineTransform::rotation(radians(pressureAngle_)));
        if (o_.humidityArrow) o_.humidityArrow->setTransform(pf::AffineTransform::rotation(radians(humidityAngle_)));
    };
    // Does not go through animate(), because the pointers must start from where they currently
    // are: a swipe during a running turn then continues from that position.
    if (shouldAnimate_) {
        pf::ui::AnimationOptions fromNow;
        fromNow.beginFromCurrentState = true;
        pf::ui::View::animateWithDuration(0.3, 0, fromNow, turn);
    } else {
        turn();
    }

    std::optional<std::string> weather;
    // All three values are dereferenced for the text, so if one is absent the description is left
    // blank.
    if (step.n() && step.ww() && step.date()) {
        weather = MeteoMapping::capitalizeFirst(
            MeteoMapping::stringForN(*step.n(), *step.ww(), ForecastTexts::language(), *step.date(), *location_));
    }
    if (o_.weatherDescription) {
        // sizeToFit may change the width as well as the height. Putting the old width back means
        // only the height follows the text.
        const double width = o_.weatherDescription->frame().width;
        o_.weatherDescription->setText(weather.value_or(""));
        o_.weatherDescription->sizeToFit();
        pf::Rect frame = o_.weatherDescription->frame();
        frame.width = width;
        o_.weatherDescription->setFrame(frame);
    }
}

// The wind view gets each speed twice: as text in the user's unit, and as the unconverted number
// from the record.
void WeatherHourDetailViewController::showWind(const vbase::WSHour& step) {
    if (!o_.windView) return;
    const int unit = ForecastTexts::unit(vbase::kKeyWind);
    const double speed = MeteoMapping::mapKnotsToUnit(unit, number(step.ff()));
    if (speed > kMissingBelow) {
        o_.windView->setWindSpeed(pf::format("%1.0f", speed));
        o_.windView->setNumSpeed(number(step.ff()));
        // Without animation the plain call sets the direction first, so the following call with
        // true finds the arrow already there.
        if (!shouldAnimate_) o_.windView->setDirection(number(step.dd()));
        o_.windView->setDirection(number(step.dd()), true);
    } else {
        o_.windView->setWindSpeed(std::string(ForecastTexts::kMissing));
    }
    const double gust = MeteoMapping::mapKnotsToUnit(unit, number(step.ffg()));
    if (gust > kMissingBelow) {
        o_.windView->setWindSpeedMax(pf::format("%1.0f", gust));
        o_.windView->setNumSpeedMax(number(step.ffg()));
    } else {
        o_.windView->setWindSpeedMax(std::string(ForecastTexts::kMissing));
    }
}

// Picks the first scale strictly above the amount: 0 gives 1, 2 gives 4, 4.5 gives 5. From 10
// upwards the amount is its own scale, so 23 gives 23.
double WeatherHourDetailViewController::rainScaleFor(double maxPrecipitation) {
    for (const double scale : {1.0, 2.0, 4.0, 5.0, 10.0}) {
        if (scale > maxPrecipitation) return scale;
    }
    return maxPrecipitation;
}

void WeatherHourDetailViewController::showBars(const vbase::WSHour& step, double length) {
    const double sun = std::max(0.0, number(step.sun()));
    // Sunshine is measured against the minutes in the step: 45 in a step of 3600 seconds fills
    // 0.75 of the bar. A missing value was raised to 0 above.
    sunFill_ = std::clamp(sun / (length / 60), 0.0, 1.0);
    showText(o_.sunScale, pf::format("%d", static_cast<int>(length / 60)));
    const int unit = ForecastTexts::unit(vbase::kKeyPrecipiration);
    const double scale = MeteoMapping::mapMMToUnit(unit, rainScaleFor(maxPrecipitation_));
    const double amount = MeteoMapping::mapMMToUnit(unit, std::max(0.0, number(step.rrr())));
    // Both sides are in the user's unit by now. In mm, a day's maximum of 3.5 gives a scale of 4,
    // and a step with 3 fills 0.75. An amount at or above the scale fills the bar, which also
    // avoids dividing by a scale of zero.
    rainFill_ = std::max(0.0, amount < scale ? amount / scale : 1.0);
    const double prrr = number(step.prrr());
    // The rain bar fades with its probability: 60 gives 0.6. Below 1, or when missing, the bar is
    // invisible whatever its height.
    const double opacity = prrr >= 1 ? prrr / 100 : 0;
    if (o_.rainScale) o_.rainScale->setText(MeteoMapping::formattedPrecipitationString(rainScaleFor(maxPrecipitation_), unit));
    // Finishes older layout work before the animation, so that only the bars' own movement is
    // animated.
    view().layoutIfNeeded();
    animate(0.3, [this, opacity] {
        const auto height = [](pf::ui::View* bar) { return bar && bar->superview() ? bar->superview()->bounds().height : 0.0; };
        // The offset is the empty part of the track: a fill of 0.75 in a track 200 high gives 50.
        sunBarTopConstraint = height(o_.sunBar) * (1 - sunFill_);
        rainBarTopConstraint = height(o_.rainBar) * (1 - rainFill_);
        if (o_.rainBar) o_.rainBar->setAlpha(opacity);
        view().setNeedsLayout();
        // The layout pass must run inside the block, since viewDidLayoutSubviews is what moves the
        // bars. Left until later, they would jump to their new frames instead of gliding.
        view().layoutIfNeeded();
    });
    if (o_.rrrLabel) {
        o_.rrrLabel->setText(pf::format(ForecastTexts::localized("Precipitation %@"),
                                        MeteoMapping::formattedHoursString(length / kHour, ForecastTexts::localized("h"))));
    }
}

// Keeps the step's warnings in activeAlerts_, which alertButtonAction reads when the button is
// tapped. With none, the method returns before asking for a highest severity, and the button keeps
// its old image while it fades out.
void WeatherHourDetailViewController::showWarnings(const vbase::WSHour& step) {
    activeAlerts_ = StepRules::warningsFor(step, alerts_);
    if (activeAlerts_.empty()) {
        animate(0.2, [this] { alertButton_->setAlpha(0); });
        return;
    }
    alertButton_->setImage(ForecastImages::named(pf::format("warn-open-lev%@", StepRules::highestSeverity(activeAlerts_))));
    animate(0.2, [this] { alertButton_->setAlpha(1); });
}

void WeatherHourDetailViewController::showNothing() {
    // Without a step every value reads as missing and no warning is offered.
    for (pf::ui::Label* label : {o_.tt, o_.wc, o_.ppp, o_.prrr, o_.rrr, o_.rh, o_.sun, o_.cloud, o_.sunScale}) {
        showText(label, ForecastTexts::kMissing);
    }
    if (o_.windView) o_.windView->setWindSpeed(std::string(ForecastTexts::kMissing));
    if (o_.symbol) o_.symbol->setImage(nullptr);
    if (o_.weatherDescription) o_.weatherDescription->setText("");
    activeAlerts_.clear();
    alertButton_->setAlpha(0);
    if (o_.titleView) TitleTexts::show(*o_.titleView, location_ ? location_->name().value_or("") : "", std::string());
}

void WeatherHourDetailViewController::didSwipeUp() {
    // Adding 1 to the index, not subtracting 1 from the size, avoids unsigned wraparound for an
    // empty array. At the last step the swipe does nothing and sends no event.
    if (hourDataArray_.empty() || selectedHour_ + 1 >= hourDataArray_.size()) return;
    ++selectedHour_;
    reload();
    sendSwipeEvent();
}

void WeatherHourDetailViewController::didSwipeDown() {
    // An index equal to the size is let through, because stepping back from it lands on the last
    // step. Anything further out is ignored.
    if (selectedHour_ == 0 || selectedHour_ > hourDataArray_.size()) return;
    --selectedHour_;
    reload();
    sendSwipeEvent();
}

void WeatherHourDetailViewController::sendSwipeEvent() const {
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory("Day", "Swipe hours", std::string());
}

void WeatherHourDetailViewController::alertButtonAction() {
    // The tap can arrive while the button is fading out, when activeAlerts_ is already empty.
    if (activeAlerts_.empty()) return;
    auto storyboard = pf::ui::Storyboard::named("alerts");
    auto detail = storyboard ? storyboard->instantiate<AlertDetailViewController>("alertDetailViewController") : nullptr;
    if (!detail) return;
    // The warning screen is given this screen's size, so both ask for the same space. Without a
    // navigation controller it is not shown at all.
    detail->setPreferredContentSize(preferredContentSize());
    detail->setAlerts(StepRules::groupedByType(activeAlerts_));
    detail->setTitle(location_ ? location_->name().value_or("") : "");
    if (pf::ui::NavigationController* navigation = navigationController()) navigation->pushViewController(detail, true);
}

}  // namespace app
