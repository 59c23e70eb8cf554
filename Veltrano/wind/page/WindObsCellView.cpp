/*
 * Shows the latest observation of a place in a table row, with its weather on the left and its
 * wind above a map picture on the right. setData writes the record into the labels and ends by
 * asking the tile loader for a picture, which arrives later as a notification and is taken if it
 * belongs to the row's location. When the data store merges newer data, the row can fill itself
 * again through the same setData. The stored location ties these paths together: it sets the time
 * zone, decides whether a picture may stay and is where a tap on the map leads.
 */
#include "Veltrano/wind/page/WindObsCellView.h"

#include <cmath>

#include "Veltrano/forecast/common/MapParallax.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/common/WindRowParts.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "Veltrano/forecast/obs/ObsRowParts.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/text/Font.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/MotionEffect.h"

namespace app {
namespace {

using vbase::MeteoMapping;

// Turns NaN and infinities into the missing mark. The tests further down compare with that mark,
// and a NaN, for which such comparisons are false, would slip past a "less or equal" test and be
// printed as a reading.
double number(const std::optional<vbase::Number>& value) {
    const double read = ForecastTexts::value(value);
    return std::isfinite(read) ? read : ForecastTexts::kMissingValue;
}

// Single precision, as the feed stores it.
bool known(const std::optional<vbase::Number>& value) { return static_cast<float>(number(value)) > -9999.0f; }

// Cuts off the fraction, so 12.9 becomes 12. The limits are tested first because casting a double
// outside the int range is undefined; such values count as missing.
int whole(double value) {
    if (!std::isfinite(value) || value <= -2147483648.0 || value >= 2147483648.0) return -9999;
    return static_cast<int>(value);
}

// Empty both for no location and for a location without an id. Two empty optionals compare equal,
// so callers must check that there is an id before they compare, or two unknown places would pass
// for the same one.
std::optional<std::int64_t> uidOf(const vbase::Location* location) {
    if (!location || !location->uid()) return std::nullopt;
    return location->uid()->integerValue();
}

}  // namespace

// build has to come first: doInit writes into the labels and the map container that build creates.
WindObsCellView::WindObsCellView(const std::string& reuseIdentifier) : TableViewCell(Style::Default, reuseIdentifier) {
    build();
    doInit();
}

// Defined here, where the types of the formatter and the symbol drawer are complete, as deleting
// them requires.
WindObsCellView::~WindObsCellView() = default;

// Half the width in whole points: a row 375 wide is 187 high.
double WindObsCellView::cellHeightForWidth(double width) { return std::floor(width / 2); }

// Creates the views once, from the constructor. What may be repeated after loading from a nib
// belongs in doInit instead, since a second run here would add a second set of views.
void WindObsCellView::build() {
    using pf::Font;
    using pf::TextAlignment;
    timeLabel_ = WindRowParts::label(Font::systemFontOfSize(12));
    time_ = WindRowParts::label(Font::boldSystemFontOfSize(12));
    tt_ = WindRowParts::label(Font::boldSystemFontOfSize(32));
    weatherText_ = WindRowParts::label(Font::systemFontOfSize(13));
    // The loops go over the addresses of the members, because the labels do not exist yet and the
    // pointers themselves are assigned.
    for (auto* caption : {&wcLabel_, &tdLabel_, &rhLabel_, &pppLabel_}) *caption = WindRowParts::label(Font::systemFontOfSize(10));
    for (auto* value : {&wc_, &td_, &rh_, &ppp_}) *value = WindRowParts::label(Font::boldSystemFontOfSize(14));
    rrr_ = WindRowParts::label(Font::boldSystemFontOfSize(14), TextAlignment::Right);
    rrrUnits_ = WindRowParts::label(Font::systemFontOfSize(10));
    rrrhLabel_ = WindRowParts::label(Font::systemFontOfSize(10));
    windUnit_ = WindRowParts::label(Font::systemFontOfSize(11), TextAlignment::Center);
    maxTextUnit_ = WindRowParts::label(Font::systemFontOfSize(10), TextAlignment::Center);
    ff_ = WindRowParts::label(Font::boldSystemFontOfSize(20), TextAlignment::Center);
    ffg_ = WindRowParts::label(Font::boldSystemFontOfSize(20), TextAlignment::Center);
    imageTitle_ = WindRowParts::label(Font::boldSystemFontOfSize(11));
    imageDtg_ = WindRowParts::label(Font::systemFontOfSize(11), TextAlignment::Right);
    w_symbol_ = std::make_shared<pf::ui::ImageView>();
    mapView_ = std::make_shared<pf::ui::ImageView>();
    windView_ = std::make_shared<OVWindArrow>(OVWindArrow::NibParts{});
    // The extended layout's arrow stays out of sight in this row's layout.
    windViewExt_ = std::make_shared<OVWindArrow>(OVWindArrow::NibParts{});
    // Hidden, but not idle: fillWind writes to the arrow in here together with the visible one, so
    // both hold the same speed and direction.
    extendedObsView_ = std::make_shared<pf::ui::View>();
    extendedObsView_->setHidden(true);
    extendedObsView_->addSubview(windViewExt_);
    colorBarFF_ = std::make_shared<pf::ui::View>();
    colorBarFFG_ = std::make_shared<pf::ui::View>();
    mapContainerView_ = std::make_shared<pf::ui::View>();
    // The picture can be scaled beyond its frame by the parallax; clipping keeps it from covering
    // the wind figures above and the observation beside it.
    mapContainerView_->setClipsToBounds(true);
    // These three are children of the container, so layoutSubviews gives their frames in the
    // container's coordinates and not in the row's.
    mapContainerView_->addSubview(mapView_);
    mapContainerView_->addSubview(imageTitle_);
    mapContainerView_->addSubview(imageDtg_);
    // Stays hidden until a picture that has a time is shown; setImageDtgFromDate then reveals it.
    imageDtg_->setHidden(true);
    for (const std::shared_ptr<pf::ui::View>& view : std::initializer_list<std::shared_ptr<pf::ui::View>>{
             timeLabel_, time_, w_symbol_, tt_, weatherText_, wcLabel_, wc_, tdLabel_, td_, rhLabel_, rh_, pppLabel_, ppp_, rrr_,
             rrrUnits_, rrrhLabel_, windView_, windUnit_, ff_, ffg_, colorBarFF_, colorBarFFG_, maxTextUnit_, mapContainerView_,
             extendedObsView_}) {
        contentView().addSubview(view);
    }
}

// Runs from the constructor and again from awakeFromNib. The part up to the hooked_ check may be
// repeated, as it sets the same values again; the part below it must run once.
void WindObsCellView::doInit() {
    setBackgroundColor(Colors::background());
    mapContainerView_->setBackgroundColor(Colors::background());
    // Gives the time of day without a date. The zone is not set here but in showDateTime, once the
    // place is known.
    timeFormatter_ = std::make_unique<pf::DateFormatter>();
    timeFormatter_->setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    timeLabel_->setText(ForecastTexts::localized("Current"));
    wcLabel_->setText(ForecastTexts::localized("Feels Like"));
    tdLabel_->setText(ForecastTexts::localized("Dew Point"));
    rhLabel_->setText(ForecastTexts::localized("Rel. Humidity"));
    pppLabel_->setText(ForecastTexts::localized("Pressure"));
    setUserInteractionEnabled(true);
    if (!cs_) {
        cs_ = std::make_unique<vui::OVCompoundSymbol>();
        cs_->setUseCache(true);
    }
    // With no inset, no margins and none taken over from the parent view, the separator line can
    // run across the full width.
    setSeparatorInset({});
    setLayoutMargins({});
    setPreservesSuperviewLayoutMargins(false);
    // A second pass would add another recogniser and more observers, and one tap would then open
    // the map twice.
    if (hooked_) return;
    hooked_ = true;
    // The recogniser and the observers live no longer than the row, so they may hold it.
    mapContainerView_->addGestureRecognizer(
        std::make_shared<pf::ui::TapGestureRecognizer>([this](pf::ui::GestureRecognizer& tap) { singleTap(tap); }));
    mapContainerView_->setTag(kMapTag);
    // The notifications are not addressed to a single row, so the handlers for merged data and
    // loaded tiles have to find out for themselves whether their place is meant.
    auto& center = pf::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(vbase::OVMeteoContextDidMergeNotification, nullptr,
                                            [this](const pf::Notification& notification) { checkObsState(notification); }));
    observers_.push_back(center.addObserver(pf::ApplicationDidEnterBackgroundNotification, nullptr,
                                            [this](const pf::Notification& notification) { prepareForBackground(notification); }));
    observers_.push_back(center.addObserver(WeatherMapTileLoaderNotification, nullptr,
                                            [this](const pf::Notification& notification) { mapTileWasLoaded(notification); }));
}

void WindObsCellView::awakeFromNib() {
    TableViewCell::awakeFromNib();
    doInit();
}

// Splits the row at half its width. At 375 by 187, half is 187, the symbol 48 and the arrow 52
// points. The figures then share 375 - 187 - 52 - 12 = 124 points, 62 for each column, and the map
// starts at 22 + 52 = 74 and is 180 wide and 109 high.
void WindObsCellView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double w = contentView().bounds().width;
    const double h = contentView().bounds().height;
    const double half = std::floor(w / 2);
    // Left half: the observation; right half: the wind on top of the map picture.
    timeLabel_->setFrame({10, 4, 58, 16});
    time_->setFrame({68, 4, half - 76, 16});
    const double symbol = std::floor(std::min(h * 0.26, 48.0));
    w_symbol_->setFrame({6, 22, symbol, symbol});
    tt_->setFrame({symbol + 10, 22, half - symbol - 14, symbol});
    weatherText_->setFrame({10, 24 + symbol, half - 14, 16});
    const double gridTop = 42 + symbol;
    const double cell = (half - 14) / 2;
    // The height left between the symbol block and the 28 points kept for precipitation is shared
    // by two rows of values. A row 187 high gives (187 - 90 - 28) / 2 = 34.5; one 160 high would
    // give 24.5 and is raised to 26.
    const double row = std::max(26.0, (h - gridTop - 28) / 2);
    const std::array<std::pair<pf::ui::Label*, pf::ui::Label*>, 4> grid{
        {{wcLabel_.get(), wc_.get()}, {tdLabel_.get(), td_.get()}, {rhLabel_.get(), rh_.get()}, {pppLabel_.get(), ppp_.get()}}};
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const double x = 10 + cell * static_cast<double>(i % 2);
        const double y = gridTop + row * static_cast<double>(i / 2);
        grid[i].first->setFrame({x, y, cell - 4, 12});
        grid[i].second->setFrame({x, y + 12, cell - 4, 16});
    }
    rrr_->setFrame({10, h - 26, 40, 18});
    rrrUnits_->setFrame({52, h - 28, 30, 12});
    rrrhLabel_->setFrame({52, h - 16, 30, 12});

    const double arrow = std::floor(std::min(52.0, h * 0.3));
    windView_->setFrame({half + 4, 4, arrow, arrow});
    windUnit_->setFrame({half + 4, 4 + arrow, arrow, 14});
    const double numbers = w - half - arrow - 12;
    const double column = numbers / 2;
    const double left = half + arrow + 8;
    ff_->setFrame({left, 6, column, 24});
    ffg_->setFrame({left + column, 6, column, 24});
    colorBarFF_->setFrame({left + 6, 32, column - 12, 7});
    colorBarFFG_->setFrame({left + column + 6, 32, column - 12, 7});
    maxTextUnit_->setFrame({left, 41, numbers, 13});
    const double mapTop = 22 + arrow;
    mapContainerView_->setFrame({half + 4, mapTop, w - half - 8, h - mapTop - 4});
    const pf::Rect map = mapContainerView_->bounds();
    // The parallax's scaling applies to the picture, not its frame.
    const pf::AffineTransform keep = mapView_->transform();
    // A frame set while a scaling is in force would be taken as the scaled outline and leave the
    // view with the wrong size. So the transform is lifted, the frame set and the transform put
    // back.
    mapView_->setTransform(pf::AffineTransform::identity());
    mapView_->setFrame(map);
    mapView_->setTransform(keep);
    imageTitle_->setFrame({6, map.height - 18, map.width / 2 - 6, 15});
    imageDtg_->setFrame({map.width / 2, map.height - 18, map.width / 2 - 4, 15});
}

// The order matters: the layout comes before the symbol and the map request, which need view
// sizes, and the zone before the time. The description follows the labels it reads. A null record
// is stored and nothing is redrawn.
void WindObsCellView::setData(std::shared_ptr<vbase::WSObs> obs, std::shared_ptr<vbase::LocationResult> location) {
    obs_ = std::move(obs);
    if (!obs_) return;
    const vbase::WSObs& record = *obs_;
    layoutIfNeeded();
    const int temperature = ForecastTexts::unit(vbase::kKeyTemperature);
    const int pressure = ForecastTexts::unit(vbase::kKeyPressure);
    const int wind = ForecastTexts::unit(vbase::kKeyWind);
    // Must be worked out before location_ is overwritten. The first half of the test makes a place
    // without an id count as a different one, even when the old one has none either.
    const bool samePlace = uidOf(location.get()) && uidOf(location.get()) == uidOf(location_.get());
    location_ = std::move(location);

    tt_->setText(record.formattedTt());
    timezone_ = location_ ? ForecastTexts::zoneOf(*location_) : std::nullopt;
    if (record.date()) showDateTime(*record.date());
    else time_->setText("");
    // Worked out once and kept in the record itself, so a later fill with the same record skips
    // the calculation. It has to happen before the weather text below, which depends on day or
    // night.
    if (!record.daylightSet() && record.date() && location_) {
        vbase::SunCalculations sun;
        obs_->setIsDaylight(sun.isDayLightAtDate(*record.date(), number(location_->longitude()), number(location_->latitude()),
                                                 timezone_.value_or(pf::TimeZone::defaultTimeZone())));
        obs_->setDaylightSet(true);
    }
    const auto image = cs_->symbolForCode(record.symbol() ? record.symbol()->integerValue() : -9999, w_symbol_->bounds().size(),
                                          record.date());
    // Without an image the view is emptied, so that a reused row does not keep the previous
    // symbol.
    w_symbol_->setImage(image ? std::make_shared<const pf::Image>(*image) : nullptr);
    const auto degrees = [temperature](double celsius) {
        return celsius <= ForecastTexts::kMissingValue ? std::string(ForecastTexts::kMissing)
                                                       : MeteoMapping::formattedTempString(celsius, temperature, false);
    };
    const double tt = number(record.tt()), td = number(record.td()), ff = number(record.ff());
    td_->setText(degrees(td));
    fillWind(record, wind);
    // The felt temperature is calculated from temperature, wind and dew point together. If one of
    // them is missing, the mark would enter the formula as a real number, so the missing text is
    // shown instead.
    const bool felt = tt > ForecastTexts::kMissingValue && ff > ForecastTexts::kMissingValue && td > ForecastTexts::kMissingValue;
    wc_->setText(felt ? degrees(std::round(MeteoMapping::comfortTempWithTemperature(tt, ff, td))) : ForecastTexts::kMissing);
    // Zero stands for unknown here: below 1 the label and the spoken text show the missing text.
    // Results above 100 are cut to 100.
    const double humidity = tt > ForecastTexts::kMissingValue && td > ForecastTexts::kMissingValue
                                ? std::min(100, MeteoMapping::relHumForTemperature(tt, td))
                                : 0;
    rh_->setText(humidity < 1 ? std::string(ForecastTexts::kMissing) : pf::format("%2.0f%%", humidity));
    fillPrecipitation(record);
    ppp_->setText(number(record.ppp()) <= ForecastTexts::kMissingValue ? std::string(ForecastTexts::kMissing)
                                                                       : MeteoMapping::formattedPressureString(record.ppp(), pressure));
    std::optional<std::string> text;
    if (record.n() && record.ww()) text = MeteoMapping::stringForN(*record.n(), *record.ww(), ForecastTexts::language(), record.isDaylight());
    weatherText_->setText(MeteoMapping::capitalizeFirst(text).value_or(""));
    for (const auto& [bar, knots] : {std::pair{colorBarFF_.get(), ff}, std::pair{colorBarFFG_.get(), number(record.ffg())}}) {
        bar->setBackgroundColor(WindThemeHelpers::mapWindColor(knots));
        bar->layer().setBorderColor(Colors::windThemeBorderNormal());
        bar->layer().setBorderWidth(0.5);
        bar->setHidden(false);
    }
    // Reads the labels, so it comes after they are filled, yet before the two precipitation
    // captions are emptied below.
    if (pf::ui::Device::currentDevice().isVoiceOverRunning()) describe(record, humidity);
    // An empty amount is fillPrecipitation's sign that the period is unknown. The unit and period
    // labels are emptied with it, or a reused row would still show the period of an earlier
    // record.
    if (rrr_->text().empty()) {
        rrrUnits_->setText("");
        rrrhLabel_->setText("");
    }
    // When the place is the same, the old picture stays in view until the new one arrives; a
    // picture of another place must go at once.
    if (!samePlace) clearMap();
    reloadMapView();
}

void WindObsCellView::fillWind(const vbase::WSObs& obs, int windUnit) {
    const double ff = number(obs.ff());
    // Compared in single precision: -9998.9999 rounds to -9999 there and counts as unknown.
    const bool speedKnown = known(obs.ff());
    for (OVWindArrow* arrow : {windView_.get(), windViewExt_.get()}) {
        if (speedKnown) {
            arrow->setWindSpeed(obs.formattedSimpleWindSpeed());
            arrow->setDirection(number(obs.dd()), true);
        } else {
            // The direction is left as it was; the missing text replaces the speed alone.
            arrow->setWindSpeed(std::string(ForecastTexts::kMissing));
        }
    }
    // This label takes the wind's sector, found from direction and speed together, while the unit
    // of the speed goes into maxTextUnit_.
    windUnit_->setText(speedKnown ? MeteoMapping::windStringForSector(MeteoMapping::mapWindToSectorWithDir(whole(number(obs.dd())), whole(ff)))
                                  : std::string(ForecastTexts::kMissing));
    maxTextUnit_->setText(MeteoMapping::windUnitForUnit(windUnit));
    // The missing mark is tested before the conversion, which would otherwise turn it into an
    // ordinary-looking number. Whole units are shown, so a converted 18.52 reads 19.
    const auto speed = [windUnit](double knots) {
        return whole(knots) <= -9999 ? std::string(ForecastTexts::kMissing)
                                     : pf::format("%0.0f", MeteoMapping::mapKnotsToUnit(windUnit, knots));
    };
    ffg_->setText(speed(number(obs.ffg())));
    ff_->setText(speed(ff));
}

void WindObsCellView::fillPrecipitation(const vbase::WSObs& obs) {
    const int unit = ForecastTexts::unit(vbase::kKeyPrecipiration);
    const double amount = number(obs.rrr());
    // Zero lies above the missing mark, so a measured amount of nothing is shown as an amount and
    // not as missing.
    if (amount > ForecastTexts::kMissingValue) {
        rrr_->setText(MeteoMapping::formattedPrecipitationString(amount, unit, true));
        rrrUnits_->setText(MeteoMapping::precipitationUnitForUnit(unit));
    } else {
        rrr_->setText(ForecastTexts::kMissing);
    }
    const double period = number(obs.rrrh());
    // Without its period the amount says nothing, so it goes too.
    if (period > ForecastTexts::kMissingValue) rrrhLabel_->setText(MeteoMapping::formattedHoursString(period, ForecastTexts::localized("h")));
    else rrr_->setText("");
}

// Takes most of its words from the labels, so that the spoken text agrees with the visible one.
// The humidity comes as a number because its label already has a per-cent sign.
void WindObsCellView::describe(const vbase::WSObs& obs, double humidity) {
    const double dd = number(obs.dd());
    const std::string name = location_ ? location_->name().value_or("") : "";
    std::string label = pf::format(ForecastTexts::localized("%@, %@. Current conditions:"), name, time_->text());
    label += pf::format(ForecastTexts::localized("%@ Temperature: %@, "), weatherText_->text(), tt_->text());
    label += pf::format(ForecastTexts::localized("Feels Like: %@."), wc_->text());
    // An amount cleared for want of its period is spoken as missing, without the unit that is
    // only cleared after this.
    const bool amount = !rrr_->text().empty();
    label += pf::format(ForecastTexts::localized("Precipitation: %@%@ "), amount ? rrr_->text() : std::string(ForecastTexts::kMissing),
                        amount ? rrrUnits_->text() : std::string());
    // The number alone: the format brings its own per-cent sign.
    label += pf::format(ForecastTexts::localized("Relative humidity: %@ %%."),
                        humidity < 1 ? std::string(ForecastTexts::kMissing) : pf::format("%0.0f", humidity));
    label += pf::format(ForecastTexts::localized("Wind: %@ degrees at %@, gusts:%@."),
                        WindRowParts::spokenWhole(dd), windView_->windSpeed().value_or(ForecastTexts::kMissing),
                        ffg_->text());
    setAccessibilityLabel(label);
}

void WindObsCellView::clearMap() { ObsRowParts::clear({*mapView_, *imageTitle_, *imageDtg_, currentParameterID_}); }

// The formatter also serves the time on the map picture, so the zone set here holds for
// setImageDtgFromDate as well. Without a known zone the device's default is used.
void WindObsCellView::showDateTime(pf::Date date) {
    timeFormatter_->setTimeZone(timezone_.value_or(pf::TimeZone::defaultTimeZone()));
    time_->setText(timeFormatter_->stringFromDate(date));
}

void WindObsCellView::setImageDtgFromDate(pf::Date date) {
    imageDtg_->setText(pf::format("%@  ", timeFormatter_->stringFromDate(date)));
    imageDtg_->setHidden(false);
}

// Just sends the request; the answer comes through mapTileWasLoaded. The size asked for is that of
// the container, so the layout must be done by then. Nothing is requested while the app fetches in
// the background.
void WindObsCellView::reloadMapView() {
    if (!location_) return;
    if (const auto delegate = AppDelegate::shared(); delegate && delegate->fetchingInBackground()) return;
    WeatherMapTileLoader::sharedInstance().loadMapTileForLocation(location_, mapContainerView_->bounds().size());
}

// Tiles for other places are announced here too. The picture is used if the notification names a
// location with this row's id and carries an image; otherwise the row stays unchanged. A tile
// requested before the row was given another place is dropped in this way.
void WindObsCellView::mapTileWasLoaded(const pf::Notification& notification) {
    const auto mine = uidOf(location_.get());
    if (!mine) return;
    const auto told = notification.userInfo.find("WeatherMapTileLoaderLocationKey");
    if (told == notification.userInfo.end()) return;
    const auto place = told->second.objectAs<vbase::LocationResult>();
    if (!place || uidOf(place.get()) != mine) return;
    const auto picture = notification.userInfo.find("WeatherMapTileLoaderMapImageKey");
    if (picture == notification.userInfo.end()) return;
    if (const auto image = picture->second.objectAs<MapParameterImageObject>()) setMapViewForMapParameterImage(image->picture);
}

// The parameter's id is handed over along with the views, since singleTap passes it on later. A
// picture without a time leaves the date label to showPicture.
void WindObsCellView::setMapViewForMapParameterImage(const MapParameterImage& picture) {
    const auto time = ObsRowParts::showPicture({*mapView_, *imageTitle_, *imageDtg_, currentParameterID_}, picture);
    if (time) setImageDtgFromDate(*time);
}

void WindObsCellView::singleTap(pf::ui::GestureRecognizer& recognizer) {
    // A recogniser can report several states during one gesture; acting on the end alone opens the
    // map once.
    if (recognizer.state() != pf::ui::GestureRecognizer::State::Ended) return;
    const pf::ui::View* tapped = recognizer.view();
    if (!tapped || tapped->tag() != kMapTag || !location_) return;
    // Before a picture has supplied a parameter id, an empty one is passed on.
    if (const auto delegate = AppDelegate::shared()) delegate->jumpToMapEngineCenteredOnLocation(location_, currentParameterID_.value_or(""));
}

// Fills the row again with the place it already has. If that place has an id, setData sees the
// same place and keeps the picture while a new one loads. Its parameters are copies, so passing
// the row's own members is fine.
void WindObsCellView::checkObsState(const pf::Notification& notification) {
    if (ObsRowParts::refreshedNewer(notification, location_.get(), obs_, "Wind observation row")) setData(obs_, location_);
}

}  // namespace app
