/*
 * Shows one stored observation for one place and keeps it current. Data comes in through
 * setObsData and through store merges handled by update; both end in updateView, which works out
 * daylight once per observation, fills the labels, then refreshes the map picture and the outlook
 * strip. Data and warnings may be set before the view exists: they are kept in members, and
 * viewDidLoad draws them once the symbol maker and time formatter are made. Outlets may be null,
 * so the steps check them before use. Callbacks that can outlive the screen hold it weakly, and a
 * map picture is matched against the current place before it is shown.
 */
#include "Veltrano/forecast/obs/ObsViewController.h"

#include <cctype>
#include <cmath>

#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/forecast/page/AlertListTableController.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/shell/settings/SimpleHelpViewController.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/records/WSRange.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NotificationQueue.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/layer/GradientLayer.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Screen.h"

namespace app {
namespace {

using vbase::MeteoMapping;

// A key for ForecastTexts::localized, so the help texts pass it through that call rather than
// showing it directly.
constexpr const char* kNotAvailable = "This data is currently not available.";

// Turns an optional reading into a plain double for the methods below. They take -9999 and lower
// as "no value", so compare against that before converting or formatting a result.
double number(const std::optional<vbase::Number>& value) { return ForecastTexts::value(value); }

// Lets callers write to outlets without checking them, since a layout may lack some labels.
void setText(pf::ui::Label* label, const std::string& text) {
    if (label) label->setText(text);
}

// Every word with its first letter in upper case.
std::string capitalizeWords(std::string text) {
    // Only the first letter after white space is raised and the rest stays as it is: "light rain"
    // becomes "Light Rain", and "NW wind" becomes "NW Wind". The casts to unsigned char are needed
    // because the character functions are undefined for negative char values, which bytes of UTF-8
    // text can be.
    bool start = true;
    for (char& c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            start = true;
        } else {
            if (start && std::islower(static_cast<unsigned char>(c))) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            start = false;
        }
    }
    // An empty text comes back empty.
    return text;
}

// The screen must already be owned by a shared_ptr when this is called, so it can't be used from
// the constructor.
std::weak_ptr<ObsViewController> weakOf(ObsViewController& screen) {
    return std::static_pointer_cast<ObsViewController>(screen.shared_from_this());
}

// The place's own time zone, or the default one when the place names none. Clock times, the
// outlook range and the daylight test all go through here, so they agree with each other.
pf::TimeZone zoneFor(const vbase::LocationResult& location) {
    return ForecastTexts::zoneOf(location).value_or(pf::TimeZone::defaultTimeZone());
}

}  // namespace

// Constructor and destructor are defined here rather than in the header because the header only
// forward declares the types held by unique_ptr, and destroying those needs their full
// definitions.
ObsViewController::ObsViewController() = default;
ObsViewController::~ObsViewController() = default;

void ObsViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view().setBackgroundColor(Colors::background());
    if (o_.contentView) o_.contentView->setBackgroundColor(Colors::background());
    // Must exist before the updateView call at the end of this method, which draws symbols with it
    // without a check.
    cs_ = std::make_unique<vui::OVCompoundSymbol>();
    cs_->setUseCache(true);

    auto weak = weakOf(*this);
    // Makes a tap recognizer that calls the given member function. The view tree keeps the
    // recognizer and the screen keeps the view tree, so a strong reference to the screen in here
    // would keep all of them alive for good.
    const auto tap = [weak](void (ObsViewController::*action)(pf::ui::GestureRecognizer&)) {
        return std::make_shared<pf::ui::TapGestureRecognizer>([weak, action](pf::ui::GestureRecognizer& recognizer) {
            if (auto self = weak.lock()) ((*self).*action)(recognizer);
        });
    };
    // What a tap on the symbol does depends on the layout. With a contentView, wind and symbol
    // open help popovers; without one, the symbol flips between the map and the extended values.
    // The map container leads to the maps in both cases.
    if (o_.contentView) {
        if (o_.windView) {
            o_.windView->setUserInteractionEnabled(true);
            o_.windView->addGestureRecognizer(tap(&ObsViewController::handleSingleTapWithPopover));
        }
        if (o_.w_symbol) o_.w_symbol->addGestureRecognizer(tap(&ObsViewController::handleSingleTapWithPopover));
    } else if (o_.w_symbol) {
        o_.w_symbol->addGestureRecognizer(tap(&ObsViewController::handleSingleTap));
    }
    if (o_.w_symbol) o_.w_symbol->setUserInteractionEnabled(true);
    if (o_.mapContainer) o_.mapContainer->addGestureRecognizer(tap(&ObsViewController::handleSingleTap));

    if (o_.mapView) {
        o_.mapView->layer().setBorderWidth(1);
        o_.mapView->layer().setBorderColor(pf::Color::colorWithWhite(0, 0.25));
    }
    // Times only, without a date. setObsData sets the zone on an existing formatter, so a place
    // given before the view loaded gets its zone here instead.
    timeFormatter_ = std::make_unique<pf::DateFormatter>();
    timeFormatter_->setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    if (location_) timeFormatter_->setTimeZone(zoneFor(*location_));
    if (o_.overviewContainer) o_.overviewContainer->setBackgroundColor(pf::Color::clearColor());
    if (o_.mapContainer) o_.mapContainer->setBackgroundColor(Colors::background());
    if (o_.extendedObsView) o_.extendedObsView->setBackgroundColor(Colors::background());

    setText(o_.overViewTitle, ForecastTexts::localized("DAY_OVERVIEW_TITLE"));
    setText(o_.obsDateLabel, ForecastTexts::localized("Current"));
    setText(o_.wcLabel, ForecastTexts::localized("Feels Like"));
    setText(o_.tdLabel, ForecastTexts::localized("Dew Point"));
    setText(o_.rhLabel, ForecastTexts::localized("Rel. Humidity"));
    setText(o_.pppLabel, ForecastTexts::localized("Pressure"));
    // Separators one pixel wide on every screen.
    const double pixel = 1 / pf::ui::Screen::mainScreen().scale();
    // The width is only recorded: at scale 2 it is 0.5, at scale 3 about 0.33. This class doesn't
    // size the separators itself; the layout callback receives the screen and can read the widths
    // from the outlets.
    for (double& width : o_.separatorWidths) width = pixel;

    // Registered for merges from every sender; update sorts out those about another observation.
    mergeToken_ = pf::NotificationCenter::defaultCenter().addObserver(
        vbase::OVMeteoContextDidMergeNotification, nullptr, [weak](const pf::Notification& notification) {
            if (auto self = weak.lock()) self->update(notification);
        });
    if (o_.alertButton) {
        o_.alertButton->addTarget(pf::ui::Control::TouchUpInside, [weak](pf::ui::Control& sender, const pf::ui::Event*) {
            if (auto self = weak.lock()) self->alertButtonPressed(sender);
        });
    }
    // Applies warnings that were given before the button was there; the earlier call stored them
    // and returned. The argument is a copy, so moving it back into the same member is harmless.
    setAlerts(alerts_);
    // Last, because it needs the formatter and the symbol maker made above.
    updateView();
}

void ObsViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    // Runs before the gradient is sized, because the layout callback may change the bounds of the
    // strip that the two layers copy.
    if (layout) layout(*this);
    if (o_.overviewBackground && gradientLayer_) {
        // The mask needs no check of its own: setGradientBackground makes both layers in the same
        // step.
        gradientLayer_->setFrame(o_.overviewBackground->bounds());
        maskLayer_->setFrame(o_.overviewBackground->bounds());
    }
}

void ObsViewController::setObsData(std::shared_ptr<vbase::WSObs> obs, std::shared_ptr<vbase::LocationResult> location) {
    // Worked out before the members are overwritten below. A place without a uid, old or new,
    // counts as a different one.
    const bool sameLocation = location && location_ && location->uid() && location_->uid() &&
                              *location->uid() == *location_->uid();
    obsData_ = std::move(obs);
    location_ = std::move(location);
    // Emptied first, so a failed or skipped read leaves no outlook of the previous place.
    // updateOverview hides the strip when the list is empty.
    overviewForecastArray_.clear();
    if (location_) {
        try {
            // Asks for the intervals of the next 18 hours, of which updateOverview shows at most
            // three.
            overviewForecastArray_ = vbase::WeatherService::sharedManager().weatherDataIntervalForRange(
                vbase::OVTimeRange::timeRangeFromNowToOffset(18, zoneFor(*location_)), location_);
        } catch (const std::exception& failure) {
            pf::Log::write(std::string("ObsViewController: no outlook: ") + failure.what());
        }
        if (timeFormatter_) timeFormatter_->setTimeZone(zoneFor(*location_));
    }
    // The picture of another place must not stay up while the new one loads. For the same place it
    // stays, so a refresh doesn't blank the map.
    if (!sameLocation) {
        setText(o_.imageDtg, "");
        setText(o_.imageTitle, "");
        if (o_.mapView) o_.mapView->setImage(nullptr);
    }
    // Before loading, the data just waits in the members and viewDidLoad draws it.
    if (isViewLoaded()) updateView();
}

// The warnings are kept even without a button, for viewDidLoad to apply and for the list that
// alertButtonPressed opens.
void ObsViewController::setAlerts(pf::Array alerts) {
    alerts_ = std::move(alerts);
    if (!o_.alertButton) return;
    if (alerts_.empty()) {
        o_.alertButton->setHidden(true);
        return;
    }
    // The icon follows the highest severity among all the warnings: with severities 1 and 2 it is
    // "ic_warn-lev2".
    o_.alertButton->setImage(ForecastImages::named(pf::format("ic_warn-lev%@", StepRules::highestSeverity(alerts_))));
    o_.alertButton->setHidden(false);
}

// Handles a merge in the store. Without an observation and a place there is nothing to refresh, so
// a screen that was never filled stays as it is.
void ObsViewController::update(const pf::Notification& notification) {
    if (!obsData_ || !location_) return;
    // Skips the merge only when it names a different uid than the observation shown. When either
    // side has no uid, or the one told can't be read as a number, the store is asked anyway.
    const auto uid = notification.userInfo.find("uid");
    if (uid != notification.userInfo.end() && obsData_->uid()) {
        const auto told = vbase::Number::fromValue(uid->second);
        if (told && !(*told == *obsData_->uid())) return;
    }
    try {
        const auto latest = vbase::WeatherService::sharedManager().weatherLastObsForLocation(location_, true, false);
        // An empty answer keeps the observation already shown. A failed read does too, and it also
        // skips the redraw.
        if (!latest.empty()) obsData_ = latest.front();
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("ObsViewController: the store could not be read: ") + failure.what());
        return;
    }
    if (isViewLoaded()) updateView();
}

// Redraws everything from the members and can be called at any time once the view is loaded. The
// order matters: layout first, then daylight, then the texts and colours that depend on it.
void ObsViewController::updateView() {
    // Symbol and map sizes are taken from view bounds further down, so pending layout has to be
    // done first.
    view().layoutIfNeeded();
    if (!obsData_ || !location_) {
        if (o_.contentView) o_.contentView->setHidden(true);
        return;
    }
    // Fades in only when going from hidden to shown; later refreshes change the values in place
    // without a flash.
    if (o_.contentView && o_.contentView->isHidden()) {
        o_.contentView->setAlpha(0);
        o_.contentView->setHidden(false);
        pf::ui::View* content = o_.contentView;
        pf::ui::View::animateWithDuration(0.3, [content] { content->setAlpha(1); });
    }
    const vbase::WSObs& obs = *obsData_;
    if (obs.date() && timeFormatter_) setText(o_.obsDate, timeFormatter_->stringFromDate(*obs.date()));
    // Done once for each observation: the flag and the result are stored on the shared object, so
    // other holders of it see them as well. It has to come before the weather text and the
    // background colour, which both read isDaylight. An observation without a date is left
    // undecided.
    if (!obs.daylightSet() && obs.date()) {
        obsData_->setDaylightSet(true);
        vbase::SunCalculations sun;
        // The screen's own place decides, not the store's current one.
        obsData_->setIsDaylight(sun.isDayLightAtDate(*obs.date(), number(location_->longitude()),
                                                     number(location_->latitude()), zoneFor(*location_)));
    }
    if (o_.weatherText) {
        std::optional<std::string> text;
        // Needs both codes; if one is missing the label is emptied rather than keeping the
        // previous text.
        if (obs.n() && obs.ww()) text = MeteoMapping::stringForN(*obs.n(), *obs.ww(), ForecastTexts::language(), obs.isDaylight());
        o_.weatherText->setText(MeteoMapping::capitalizeFirst(text).value_or(""));
    }
    showValues(obs);
    showPrecipitation(obs);
    // The colour follows daylight at the time of the observation, not at the present moment. The
    // views change together in one animation so no seam shows between them.
    const pf::Color& look = obs.isDaylight() ? Colors::daytime() : Colors::nighttime();
    pf::ui::View::animateWithDuration(0.3, [this, &look] {
        view().setBackgroundColor(look);
        if (o_.contentView) o_.contentView->setBackgroundColor(look);
        if (o_.extendedObsView) o_.extendedObsView->setBackgroundColor(look);
    });
    // Both of these do nothing when their part of the layout is absent.
    updateMapView();
    updateOverview();
}

// Fills the measured values and the two derived ones, humidity and felt temperature. Units are
// read anew on every call, so a changed setting shows at the next update.
void ObsViewController::showValues(const vbase::WSObs& obs) {
    const int temperature = ForecastTexts::unit(vbase::kKeyTemperature);
    const int pressure = ForecastTexts::unit(vbase::kKeyPressure);
    const int wind = ForecastTexts::unit(vbase::kKeyWind);
    // The missing check has to be made on the Celsius value, because a unit conversion would turn
    // -9999 into some other number that no longer matches.
    const auto degrees = [temperature](double celsius) {
        return celsius <= -9999 ? std::string(ForecastTexts::kMissing) : MeteoMapping::formattedTempString(celsius, temperature);
    };
    const double tt = number(obs.tt());
    const double td = number(obs.td());
    const double ff = number(obs.ff());
    setText(o_.tt, degrees(tt));
    const double ppp = number(obs.ppp());
    setText(o_.ppp, ppp <= -9999 ? std::string(ForecastTexts::kMissing) : MeteoMapping::formattedPressureString(obs.ppp(), pressure));
    // Humidity isn't read from the observation but derived from temperature and dew point, so it
    // needs both. The -9999 fallback and any result below 1 end up as the missing text in the next
    // step.
    const int humidity = tt > -9999 && td > -9999 ? MeteoMapping::relHumForTemperature(tt, td) : -9999;
    setText(o_.rh, humidity < 1 ? std::string(ForecastTexts::kMissing) : pf::format("%2.0f%%", static_cast<double>(humidity)));
    if (o_.w_symbol) {
        // An observation without a symbol asks for code -9999. If no image comes back the view is
        // cleared, so an old symbol never stays beside new values.
        const auto image = cs_->symbolForCode(obs.symbol() ? obs.symbol()->integerValue() : -9999,
                                              o_.w_symbol->bounds().size(), obs.date());
        o_.w_symbol->setImage(image ? std::make_shared<const pf::Image>(*image) : nullptr);
    }
    setText(o_.td, degrees(td));
    if (o_.windView) {
        // Judged on the converted speed, not on the raw one. A calm of 0 counts as known and is
        // shown; only values at or below -9998 become the missing text.
        const bool speedKnown = MeteoMapping::mapKnotsToUnit(wind, ff) > -9998;
        o_.windView->setWindSpeed(speedKnown ? MeteoMapping::formattedWindString(ff, wind) : std::string(ForecastTexts::kMissing));
        // The arrow receives the unconverted speed and direction here, beside the formatted text
        // in the user's unit. Both can carry the missing value.
        o_.windView->setNumSpeed(ff);
        o_.windView->setDirection(number(obs.dd()), true);
        const double ffg = number(obs.ffg());
        const bool gustKnown = MeteoMapping::mapKnotsToUnit(wind, ffg) > -9998;
        o_.windView->setWindSpeedMax(gustKnown ? MeteoMapping::formattedWindString(ffg, wind) : std::string(ForecastTexts::kMissing));
    }
    // The felt temperature needs temperature, wind and dew point together. It is rounded in
    // Celsius before degrees formats it, so 3.6 is passed on as 4, and halves go away from zero:
    // -2.5 becomes -3.
    const double felt = tt > -9999 && ff > -9999 && td > -9999 ? MeteoMapping::comfortTempWithTemperature(tt, ff, td) : -9999;
    setText(o_.wc, felt <= -9999 ? std::string(ForecastTexts::kMissing) : degrees(std::round(felt)));
}

void ObsViewController::showPrecipitation(const vbase::WSObs& obs) {
    if (!o_.rrr) return;
    const int unit = ForecastTexts::unit(vbase::kKeyPrecipiration);
    const double rrr = number(obs.rrr());
    const double rrrh = number(obs.rrrh());
    const std::string hour = ForecastTexts::localized("h");
    // A period of one hour or less, and a missing one, gives just the hour word; only longer
    // periods carry their number. With an hourly amount the combined text then reads like "2.5
    // mm/h".
    const std::string period = rrrh > 1 ? MeteoMapping::formattedHoursString(rrrh, hour) : hour;
    if (rrr <= -9999) {
        o_.rrr->setText(ForecastTexts::kMissing);
        setText(o_.rrrUnits, "");
    } else {
        const std::string amount = MeteoMapping::formattedPrecipitationString(rrr, unit, true);
        const std::string name = MeteoMapping::precipitationUnitForUnit(unit);
        // With a units label of its own, amount and unit go to separate labels; otherwise one
        // label holds amount, unit and period together.
        if (o_.rrrUnits) {
            o_.rrr->setText(amount);
            o_.rrrUnits->setText(name);
        } else {
            o_.rrr->setText(pf::format("%@ %@/%@", amount, name, period));
        }
    }
    setText(o_.rrrhLabel, period);
    // Without its period an amount says nothing.
    if (rrrh <= -9999) o_.rrr->setText("");
}

void ObsViewController::updateMapView() {
    // Nothing is loaded while the map side is flipped away. That is why handleSingleTap calls this
    // again once the map is back.
    if (!o_.mapContainer || o_.mapContainer->isHidden() || !o_.mapView || !location_) return;
    const auto delegate = AppDelegate::shared();
    if (delegate && delegate->fetchingInBackground()) return;
    auto weak = weakOf(*this);
    // The uid is copied when the request starts, since location_ may be replaced before the answer
    // comes. The callback compares it with the place shown by then.
    const auto asked = location_->uid();
    WeatherMapTileLoader::sharedInstance().loadMapTileForLocation(
        location_, o_.mapView->bounds().size(), [weak, asked](std::optional<MapParameterImage> picture) {
            auto self = weak.lock();
            // No picture in the answer leaves the one on screen untouched.
            if (!self || !picture || !self->location_) return;
            const auto shown = self->location_->uid();
            // An answer for another place is dropped.
            if (!asked || !shown || !(*asked == *shown)) return;
            self->setMapViewForMapParameterImage(*picture);
        });
}

void ObsViewController::setMapViewForMapParameterImage(const MapParameterImage& picture) {
    if (o_.mapView) o_.mapView->setImage(picture.image);
    // The captions need both the layer and the time, for a title without its time or the reverse
    // would mislead. The picture itself is shown either way.
    if (picture.descriptor && picture.dtg) {
        currentParameterID_ = picture.descriptor->paramID().value_or("");
        // A search from position 0 backwards is a prefix test: "radar" matches and "grad" doesn't.
        // The id is kept because a tap on the map passes it on.
        const bool radar = currentParameterID_.rfind("rad", 0) == 0;
        setText(o_.imageTitle, radar ? ForecastTexts::localized("Radar") : picture.descriptor->name().value_or(""));
        setImageDtgFromDate(*picture.dtg);
        return;
    }
    setText(o_.imageTitle, "");
    setText(o_.imageDtg, "");
}

void ObsViewController::setImageDtgFromDate(pf::Date date) {
    if (!o_.imageDtg || !timeFormatter_) return;
    // The formatter carries the place's zone, so the time reads as local time there.
    o_.imageDtg->setText(timeFormatter_->stringFromDate(date));
    o_.imageDtg->setHidden(false);
}

void ObsViewController::updateOverview() {
    if (!o_.overviewContainer || !location_) return;
    if (overviewForecastArray_.empty()) {
        o_.overviewContainer->setHidden(true);
        return;
    }
    o_.overviewContainer->setHidden(false);
    // Between one and three from here on, since the empty list has already returned.
    const std::size_t shown = std::min<std::size_t>(3, overviewForecastArray_.size());
    const int temperature = ForecastTexts::unit(vbase::kKeyTemperature);
    const int rain = ForecastTexts::unit(vbase::kKeyPrecipiration);
    const auto& first = *overviewForecastArray_.front();
    // A range's date is the end of its interval, so the start lies one interval length, in
    // seconds, before it: an end of 18:00 with 21600 seconds gives 12:00. Without date or length
    // there is no start.
    const auto startOf = [](const vbase::WSRange& range) -> std::optional<pf::Date> {
        if (!range.date() || !range.interval()) return std::nullopt;
        return range.date()->dateByAddingTimeInterval(-range.interval()->doubleValue());
    };
    try {
        // Four time labels frame three columns: label 0 is the start of the first interval and
        // label i + 1 the end of interval i. With six-hour steps from 12:00 they read 12:00,
        // 18:00, 0:00 and 6:00.
        if (const auto start = startOf(first); start && timeFormatter_) setText(o_.labels[0], timeFormatter_->stringFromDate(*start));
        for (std::size_t i = 0; i < 3; ++i) {
            const bool has = i < shown;
            if (o_.labels[i + 1]) o_.labels[i + 1]->setHidden(!has);
            if (has && overviewForecastArray_[i]->date() && timeFormatter_) {
                setText(o_.labels[i + 1], timeFormatter_->stringFromDate(*overviewForecastArray_[i]->date()));
            }
        }
    } catch (const std::exception& failure) {
        // Only the times are lost; symbols and values are still filled below.
        pf::Log::write(std::string("ObsViewController: outlook times: ") + failure.what());
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const bool has = i < shown;
        // One or two intervals fill their columns; the others are hidden.
        for (pf::ui::View* part : {static_cast<pf::ui::View*>(o_.symbols[i]), static_cast<pf::ui::View*>(o_.tts[i]),
                                   static_cast<pf::ui::View*>(o_.rrrs[i])}) {
            if (part) part->setHidden(!has);
        }
        if (!has) continue;
        const vbase::WSRange& range = *overviewForecastArray_[i];
        if (o_.symbols[i]) {
            const auto image = cs_->symbolForCode(range.symbol() ? range.symbol()->integerValue() : -9999,
                                                  o_.symbols[i]->bounds().size(), range.date());
            o_.symbols[i]->setImage(image ? std::make_shared<const pf::Image>(*image) : nullptr);
        }
        // Unlike in showValues, a missing value is recognised by the absent optional and not by
        // comparing numbers.
        setText(o_.tts[i], range.tt() ? MeteoMapping::formattedTempString(*range.tt(), temperature) : ForecastTexts::kMissing);
        setText(o_.rrrs[i], range.rrr() ? MeteoMapping::formattedPrecipitationString(*range.rrr(), rain) : ForecastTexts::kMissing);
    }
    // The band ends with the last column shown, so with two intervals it covers just those two.
    // The index is valid because shown is at least 1.
    setGradientBackground(startOf(first), overviewForecastArray_[shown - 1]->date(), *location_);
}

void ObsViewController::setGradientBackground(std::optional<pf::Date> start, std::optional<pf::Date> end,
                                              const vbase::LocationResult& location) {
    if (!o_.overviewBackground) return;
    // The layers are made once, on the first call, and reused after that; adding them on each
    // update would pile up sublayers. viewDidLayoutSubviews keeps their frames in step with the
    // strip.
    if (!gradientLayer_) {
        gradientLayer_ = std::make_shared<pf::ui::GradientLayer>();
        gradientLayer_->setFrame(o_.overviewBackground->bounds());
        // From the left edge to the right one, so time runs across the strip like the columns
        // above it.
        gradientLayer_->setStartPoint({0, 0});
        gradientLayer_->setEndPoint({1, 0});
        o_.overviewBackground->layer().addSublayer(gradientLayer_);
        // The strip fades out at its top and bottom.
        maskLayer_ = std::make_shared<pf::ui::GradientLayer>();
        maskLayer_->setFrame(o_.overviewBackground->bounds());
        // In a mask only the opacity counts: clear hides the strip and white shows it. On a strip
        // 100 points high, the fade takes the top 15 and the bottom 15.
        maskLayer_->setColors({pf::Color::clearColor(), pf::Color::whiteColor(), pf::Color::whiteColor(), pf::Color::clearColor()});
        maskLayer_->setLocations({0, 0.15, 0.85, 1});
        o_.overviewBackground->layer().setMask(maskLayer_);
    }
    // The colours are the only thing that changes from call to call.
    gradient_.apply(start, end, location, *gradientLayer_);
}

// Serves two views. A tap on the map leaves for the maps with the place and the last layer shown;
// a tap on the symbol flips between the map and the extended values.
void ObsViewController::handleSingleTap(pf::ui::GestureRecognizer& recognizer) {
    pf::ui::View* tapped = recognizer.view();
    if (tapped && tapped == o_.mapContainer.get()) {
        if (!location_) return;
        // Without a seam set, the application opens its maps tab.
        if (jumpToMapEngine) jumpToMapEngine(*location_, currentParameterID_);
        else if (const auto delegate = AppDelegate::shared())
            delegate->jumpToMapEngineCenteredOnLocation(location_, currentParameterID_);
        return;
    }
    if (!tapped || tapped != o_.w_symbol || !recognizer.cancelsTouchesInView()) return;
    // The flip needs both sides.
    if (!o_.mapContainer || !o_.extendedObsView) return;
    pf::ui::AnimationOptions options;
    options.showHideTransitionViews = true;
    // Which side is up isn't stored separately; the hidden state of the extended view tells it.
    const bool toExtended = o_.extendedObsView->isHidden();
    if (toExtended) {
        options.transition = pf::ui::AnimationTransition::FlipFromLeft;
        pf::ui::View::transitionFromView(*o_.mapContainer, o_.extendedObsView, 0.5, options);
    } else {
        options.transition = pf::ui::AnimationTransition::FlipFromRight;
        auto weak = weakOf(*this);
        pf::ui::View::transitionFromView(*o_.extendedObsView, o_.mapContainer, 0.5, options,
                                         [weak](bool) {
                                             // The map may be out of date or still empty, because
                                             // updateMapView skips loading while its container is
                                             // hidden.
                                             if (auto self = weak.lock()) self->updateMapView();
                                         });
    }
    // Saved from the hidden state of the extended side, so true stands for the map preview.
    pf::UserDefaults::standardUserDefaults().setBool(o_.extendedObsView->isHidden(), kShowMapPreviewKey);
}

std::string ObsViewController::windHelpText() const {
    if (!obsData_) return ForecastTexts::localized(kNotAvailable);
    const int wind = ForecastTexts::unit(vbase::kKeyWind);
    const double dd = number(obsData_->dd());
    const double ff = number(obsData_->ff());
    std::string direction;
    // The fraction is cut off, not rounded: 240.7 is written as 240. The value 990 is the one code
    // outside this range with a text of its own.
    if (dd > -9999 && dd <= 359) direction = pf::format("%d", static_cast<int>(dd));
    else if (dd == 990) direction = ForecastTexts::localized("Rot.");
    else return ForecastTexts::localized(kNotAvailable);
    std::string text = pf::format(ForecastTexts::localized("Wind at: %@°/%@. "), direction, MeteoMapping::formattedWindString(ff, wind));
    const double ffg = number(obsData_->ffg());
    // The gust line is added only when a gust was reported; the text is complete without it.
    if (ffg >= -9998) text += pf::format(ForecastTexts::localized("\nMaximum gusts: %@"), MeteoMapping::formattedWindString(ffg, wind));
    return text;
}

// Every input is checked first, so one missing part gives the not-available text instead of a
// partly filled sentence.
std::string ObsViewController::weatherHelpText() const {
    if (!obsData_ || !obsData_->n() || !obsData_->ww() || !obsData_->date() || !location_) {
        return ForecastTexts::localized(kNotAvailable);
    }
    // This overload takes date and place rather than the stored daylight flag that updateView
    // uses.
    const auto text = MeteoMapping::stringForN(*obsData_->n(), *obsData_->ww(), ForecastTexts::language(), *obsData_->date(), *location_);
    if (!text || text->empty()) return ForecastTexts::localized(kNotAvailable);
    // With the text "light rain" and a cloud cover of 5 this gives "Light Rain." and, on the next
    // line, "Cloud cover 5/8".
    return capitalizeWords(*text) +
           pf::format(ForecastTexts::localized(".\nCloud cover %@/8"), static_cast<int>(obsData_->n()->integerValue()));
}

void ObsViewController::handleSingleTapWithPopover(pf::ui::GestureRecognizer& recognizer) {
    pf::ui::View* tapped = recognizer.view();
    if (!tapped || !storyboard()) return;
    auto help = storyboard()->instantiate<SimpleHelpViewController>(SimpleHelpViewController::kStoryboardIdentifier);
    if (!help) return;
    // The tapped view decides both title and text. In a layout without a wind view the comparison
    // is false, as tapped isn't null here, and the weather help is shown.
    const bool wind = tapped == static_cast<pf::ui::View*>(o_.windView);
    help->setTitle(ForecastTexts::localized(wind ? "Wind" : "Weather"));
    help->setHelptext(wind ? windHelpText() : weatherHelpText());
    presentPopover(help, *tapped, Colors::background());
}

void ObsViewController::presentPopover(std::shared_ptr<pf::ui::ViewController> content, pf::ui::View& anchor,
                                       const pf::Color& background) {
    // The navigation controller gives the content a bar for its title and buttons. The warning
    // list also looks for it to find out how it is being presented.
    auto navigation = std::make_shared<pf::ui::NavigationController>(std::move(content));
    navigation->setModalPresentationStyle(ModalPresentationStyle::Popover);
    if (auto* popover = navigation->popoverPresentationController()) {
        popover->setBackgroundColor(background);
        // The anchor is a view of this screen's tree, which its superview keeps.
        std::shared_ptr<pf::ui::View> keeper = viewPtr();
        // This pointer aims at the anchor but shares ownership of the root view. It keeps the
        // whole tree alive and never deletes the anchor itself.
        popover->setSourceView(std::shared_ptr<pf::ui::View>(keeper, &anchor));
        popover->setSourceRect(anchor.bounds());
    }
    presentViewController(navigation, true);
}

// Only asks for new data and fetches nothing here. Requests of the same name still waiting in the
// queue are merged into one, so repeated taps don't add up.
void ObsViewController::handleDoubleDoubleTap() {
    pf::NotificationQueue::defaultQueue().enqueueNotification(pf::Notification{kNeedMeteoUpdate, nullptr, {}},
                                                              pf::NotificationQueue::PostingStyle::Now,
                                                              pf::NotificationQueue::CoalescingOnName);
}

void ObsViewController::alertButtonPressed(pf::ui::View& sender) {
    auto alerts = pf::ui::Storyboard::named("alerts");
    auto list = alerts ? alerts->instantiateInitialViewController() : nullptr;
    if (!list) return;
    if (auto* warnings = dynamic_cast<AlertListTableController*>(list.get())) {
        // The warnings belong to the place this screen shows.
        warnings->setLocation(location_);
        // Comes after setLocation, because the list picks its three days by the place's time zone.
        // The call also loads the list's view before presentPopover wraps it, so the list finds no
        // navigation controller yet and settles its close button in viewWillAppear.
        warnings->setAlerts(alerts_);
    }
    presentPopover(list, sender, Colors::popoverBackground());
}

}  // namespace app
