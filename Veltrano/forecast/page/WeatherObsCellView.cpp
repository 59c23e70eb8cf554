/*
 * Shows the current observation on a row: symbol, temperature, wind and precipitation on the left,
 * and on the right either extra values or a map picture. setData stores the record and place, then
 * sets panels, colours, texts and the spoken label in that order, because later steps read what
 * earlier ones wrote. A tap on the symbol flips the right half and stores the choice, which the
 * next setData reads back; a tap on the map opens the map engine. Pictures, notifications and
 * animations answer through weak pointers, so they may outlast the row.
 */
#include "Veltrano/forecast/page/WeatherObsCellView.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Veltrano/forecast/common/MapParallax.h"
#include "Veltrano/forecast/page/PageImages.h"
#include "Veltrano/forecast/obs/ObsRowParts.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/text/Font.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/view/MotionEffect.h"

namespace app {
namespace {

using vbase::MeteoMapping;

// Callers compare the result with kMissingValue and treat anything at or below it as missing.
double number(const std::optional<vbase::Number>& value) { return ForecastTexts::value(value); }

std::shared_ptr<pf::ui::Label> cellLabel(double size, bool bold = false, pf::TextAlignment alignment = pf::TextAlignment::Left) {
    auto label = std::make_shared<pf::ui::Label>();
    label->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
    label->setTextColor(pf::Color::whiteColor());
    label->setTextAlignment(alignment);
    return label;
}

// Every word begins in upper case.
std::string capitalizeWords(std::string text) {
    // Only the first character of a word can change: "light rain" becomes "Light Rain", while in
    // "2nd" the digit uses up the start and the n stays small.
    bool start = true;
    for (char& c : text) {
        // The character functions are defined for unsigned byte values, and a plain char may be
        // negative for text outside ASCII.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isspace(byte)) {
            start = true;
            continue;
        }
        if (start && std::islower(byte)) c = static_cast<char>(std::toupper(byte));
        start = false;
    }
    return text;
}

// A missing place or identifier on either side counts as different, which makes setData clear the
// map.
bool sameUid(const vbase::LocationResult* a, const vbase::LocationResult* b) {
    return a && b && a->uid() && b->uid() && *a->uid() == *b->uid();
}

}  // namespace

WeatherObsCellView::WeatherObsCellView(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {
    // The views have to exist before doInit gives them colours and texts.
    build();
    doInit();
}

WeatherObsCellView::~WeatherObsCellView() = default;

// A width of 375 gives 187.5, rounded down to 187.
double WeatherObsCellView::cellHeightForWidth(double width) { return std::floor(width * 0.5); }

std::weak_ptr<WeatherObsCellView> WeatherObsCellView::weakSelf() {
    return weak_from_this();
}

void WeatherObsCellView::build() {
    timeLabel_ = cellLabel(13);
    time_ = cellLabel(13, true);
    tt_ = cellLabel(34, true);
    weatherText_ = cellLabel(14);
    ffg_ = cellLabel(12);
    rrr_ = cellLabel(14, true, pf::TextAlignment::Right);
    rrrUnits_ = cellLabel(10);
    rrrhLabel_ = cellLabel(10);
    rrrTeiler_ = std::make_shared<pf::ui::View>();
    // Takes the units' text colour so that the line looks like the bar of a fraction between units
    // and hours.
    rrrTeiler_->setBackgroundColor(rrrUnits_->textColor());
    rrrTeiler_->setHidden(true);
    w_symbol_ = std::make_shared<pf::ui::ImageView>();
    // Image views ignore touches by default, and this one carries a tap recogniser.
    w_symbol_->setUserInteractionEnabled(true);
    // singleTap tells the two tappable views apart by their tags.
    w_symbol_->setTag(SymbolTag);
    windView_ = std::make_shared<OVWindArrow>(OVWindArrow::NibParts{});
    windViewExt_ = std::make_shared<OVWindArrow>(OVWindArrow::NibParts{});
    alertButton_ = std::make_shared<pf::ui::Button>();
    alertButton_->setHidden(true);

    extendedObsView_ = std::make_shared<pf::ui::View>();
    // The loops go through pointers to the members, so the new labels land in the fields
    // themselves.
    for (auto* pair : {&wcLabel_, &tdLabel_, &rhLabel_, &pppLabel_}) *pair = cellLabel(11);
    for (auto* value : {&wc_, &td_, &rh_, &ppp_}) *value = cellLabel(16, true);
    for (const auto& label : {wcLabel_, wc_, tdLabel_, td_, rhLabel_, rh_, pppLabel_, ppp_}) extendedObsView_->addSubview(label);
    extendedObsView_->addSubview(windViewExt_);

    mapContainerView_ = std::make_shared<pf::ui::View>();
    // Keeps the picture inside its half of the row when the parallax enlarges or shifts it.
    mapContainerView_->setClipsToBounds(true);
    mapContainerView_->setTag(MapTag);
    mapView_ = std::make_shared<pf::ui::ImageView>();
    imageTitle_ = cellLabel(11, true);
    imageDtg_ = cellLabel(11, false, pf::TextAlignment::Right);
    imageDtg_->setHidden(true);
    mapContainerView_->addSubview(mapView_);
    mapContainerView_->addSubview(imageTitle_);
    mapContainerView_->addSubview(imageDtg_);

    // The list's element type converts the different view classes to one pointer type. The extra
    // values and the map get the same frame in layout, so one of them has to be hidden at a time.
    for (const std::shared_ptr<pf::ui::View>& view : std::initializer_list<std::shared_ptr<pf::ui::View>>{
             timeLabel_, time_, w_symbol_, tt_, weatherText_, windView_, ffg_, rrr_, rrrUnits_, rrrTeiler_, rrrhLabel_,
             extendedObsView_, mapContainerView_, alertButton_}) {
        contentView().addSubview(view);
    }
}

void WeatherObsCellView::doInit() {
    setBackgroundColor(Colors::obsDaytime());
    extendedObsView_->setBackgroundColor(Colors::obsDaytime());
    mapContainerView_->setBackgroundColor(Colors::obsDaytime());
    // The flag is the opposite of the stored map choice, here and wherever the two are set.
    showExtendedObs_ = !pf::UserDefaults::standardUserDefaults().boolForKey(kShowMapPreviewKey);
    cs_ = std::make_unique<vui::OVCompoundSymbol>();
    cs_->setUseCache(true);
    timeFormatter_ = std::make_unique<pf::DateFormatter>();
    timeFormatter_->setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    timeLabel_->setText(ForecastTexts::localized("Current"));
    wcLabel_->setText(ForecastTexts::localized("Feels Like"));
    tdLabel_->setText(ForecastTexts::localized("Dew Point"));
    rhLabel_->setText(ForecastTexts::localized("Rel. Humidity"));
    pppLabel_->setText(ForecastTexts::localized("Pressure"));
    setSeparatorInset({});
    setSelectionStyle(SelectionStyle::None);
}

// Places the views by hand from the content size, with the left half for the main values and the
// right half for the panel. The first pass also registers the recognisers and the observer, once
// for the life of the cell.
void WeatherObsCellView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    if (!tapRecognizersAdded_) {
        // The recognisers hold the cell weakly, so they wait for it to be owned.
        tapRecognizersAdded_ = true;
        auto weak = weakSelf();
        for (pf::ui::View* target : {static_cast<pf::ui::View*>(w_symbol_.get()), mapContainerView_.get()}) {
            target->addGestureRecognizer(std::make_shared<pf::ui::TapGestureRecognizer>([weak](pf::ui::GestureRecognizer& tap) {
                if (auto self = weak.lock()) self->singleTap(tap);
            }));
        }
        auto& center = pf::NotificationCenter::defaultCenter();
        observers_.push_back(center.addObserver(vbase::OVMeteoContextDidMergeNotification, nullptr,
                                                [weak](const pf::Notification& notification) {
                                                    if (auto self = weak.lock()) self->checkObsState(notification);
                                                }));
    }
    const pf::Rect bounds = contentView().bounds();
    const double w = bounds.width;
    const double h = bounds.height;
    const double half = std::floor(w / 2);
    timeLabel_->setFrame({12, 6, 60, 16});
    time_->setFrame({72, 6, half - 84, 16});
    // The smaller of the two limits wins, so the symbol fits both height and half width. At 375 by
    // 187 the half is 187 and the limits are 71.06 and 74.8, which gives 71.
    const double symbol = std::floor(std::min(h * 0.38, half * 0.4));
    w_symbol_->setFrame({8, 26, symbol, symbol});
    tt_->setFrame({symbol + 12, 26, half - symbol - 16, symbol});
    weatherText_->setFrame({12, 28 + symbol, half - 48, 18});
    alertButton_->setFrame({half - 34, 24 + symbol, 22, 20});
    // Wind and gusts on the left, the precipitation group on the right of the bottom line.
    const double bottom = h - 44;
    // The gust text gets what lies between the arrow and the rain group: with a half of 187, rain
    // is 117 and the text 61 wide. The lower bound of zero matters once the half falls below 126.
    const double rain = half - 70;
    windView_->setFrame({8, bottom, 44, 40});
    ffg_->setFrame({54, bottom + 12, std::max(0.0, rain - 56), 16});
    rrr_->setFrame({rain, bottom + 6, 36, 18});
    rrrUnits_->setFrame({rain + 38, bottom + 8, 28, 13});
    rrrhLabel_->setFrame({rain + 38, bottom + 22, 28, 13});
    // Comes after the units and hours have their frames, since the line is placed from them.
    placeRrrTeiler();

    const pf::Rect side{half, 0, w - half, h};
    extendedObsView_->setFrame(side);
    mapContainerView_->setFrame(side);
    // Four equal rows share the height less 8 points above and below: 187 gives 42.75 each,
    // starting at 8, 50.75, 93.5 and 136.25.
    const double row = (h - 16) / 4;
    const std::array<std::pair<pf::ui::Label*, pf::ui::Label*>, 4> rows{
        {{wcLabel_.get(), wc_.get()}, {tdLabel_.get(), td_.get()}, {rhLabel_.get(), rh_.get()}, {pppLabel_.get(), ppp_.get()}}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double y = 8 + row * static_cast<double>(i);
        rows[i].first->setFrame({12, y, side.width - 24, 14});
        // Values end at the side's width less 52, exactly where the wind arrow placed below
        // begins.
        rows[i].second->setFrame({12, y + 14, side.width - 64, row - 16});
    }
    windViewExt_->setFrame({side.width - 52, h / 2 - 20, 44, 40});
    // The parallax's scaling applies to the picture, not its frame.
    const pf::AffineTransform keep = mapView_->transform();
    mapView_->setTransform(pf::AffineTransform::identity());
    mapView_->setFrame({0, 0, side.width, h});
    mapView_->setTransform(keep);
    imageTitle_->setFrame({8, h - 20, side.width / 2 - 8, 16});
    imageDtg_->setFrame({side.width / 2, h - 20, side.width / 2 - 8, 16});
}

// Takes a new record and place and refreshes the whole row from them. Both are stored even when
// the record is null, but then the visible contents stay as they are.
void WeatherObsCellView::setData(std::shared_ptr<vbase::WSObs> obs, std::shared_ptr<vbase::LocationResult> location) {
    // Compared before the stored place is replaced; the answer is used at the very end.
    const bool sameLocation = sameUid(location.get(), location_.get());
    location_ = std::move(location);
    obs_ = std::move(obs);
    if (!obs_) return;
    const vbase::WSObs& record = *obs_;

    // The symbol is drawn to the size of its view, which is not known until a pending layout has
    // run.
    layoutIfNeeded();
    // The code -9999 is passed when the record has no symbol, and a null result below empties the
    // image view.
    const auto image = cs_->symbolForCode(record.symbol() ? record.symbol()->integerValue() : -9999, w_symbol_->bounds().size(),
                                          record.date());
    w_symbol_->setImage(image ? std::make_shared<const pf::Image>(*image) : nullptr);

    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // Read from the store again on each call, so a choice saved elsewhere reaches this row with
    // its next data.
    const bool showMapPreview = defaults.boolForKey(kShowMapPreviewKey);
    showExtendedObs_ = !showMapPreview;
    extendedObsView_->setHidden(showMapPreview);
    mapContainerView_->setHidden(!showMapPreview);
    // Needs the flag and the place set above, because it returns at once while the extra values
    // are showing.
    reloadMapView();

    tt_->setText(record.formattedTt());
    timezone_ = location_ ? ForecastTexts::zoneOf(*location_) : std::nullopt;
    // An undated record shows no time rather than the one of the record before it.
    if (record.date()) showDateTime(*record.date());
    else time_->setText("");

    // Worked out once for a dated record with a known place, then marked as set. The record alias
    // points at the same object, so the fill methods below see the result.
    if (!record.daylightSet() && record.date() && location_) {
        vbase::SunCalculations sun;
        obs_->setIsDaylight(sun.isDayLightAtDate(*record.date(), number(location_->longitude()), number(location_->latitude()),
                                                 timezone_.value_or(pf::TimeZone::defaultTimeZone())));
        obs_->setDaylightSet(true);
    } else if (!record.date()) {
        // Without a date it is drawn as day and asked again next time.
        obs_->setIsDaylight(true);
    }
    const pf::Color look = obs_->isDaylight() ? Colors::obsDaytime() : Colors::obsNighttime();
    auto weak = weakSelf();
    pf::ui::View::animateWithDuration(kColourDuration, [weak, look] {
        auto self = weak.lock();
        if (!self) return;
        self->setBackgroundColor(look);
        self->extendedObsView_->setBackgroundColor(look);
        self->mapContainerView_->setBackgroundColor(look);
    });

    // The values come after the daylight decision, as the weather text depends on it, and before
    // the spoken label, which is put together from the finished texts.
    fillValues(record);
    fillPrecipitation(record);
    fillAccessibility();
    if (!sameLocation) clearMap();
}

void WeatherObsCellView::fillValues(const vbase::WSObs& obs) {
    // Units are looked up at each fill, so a changed setting shows with the next data.
    const int temperature = ForecastTexts::unit(vbase::kKeyTemperature);
    const int pressure = ForecastTexts::unit(vbase::kKeyPressure);
    const int wind = ForecastTexts::unit(vbase::kKeyWind);
    const auto degrees = [temperature](double celsius) {
        return celsius <= ForecastTexts::kMissingValue ? std::string(ForecastTexts::kMissing)
                                                       : MeteoMapping::formattedTempString(celsius, temperature, false);
    };
    const double tt = number(obs.tt());
    const double td = number(obs.td());
    const double ff = number(obs.ff());
    td_->setText(degrees(td));
    // The felt temperature is computed from air temperature, wind and dew point, so one missing
    // input is enough to show the missing mark.
    const bool feltKnown = tt > ForecastTexts::kMissingValue && ff > ForecastTexts::kMissingValue && td > ForecastTexts::kMissingValue;
    // std::round takes halves away from zero: 2.5 gives 3, -2.5 gives -3.
    wc_->setText(feltKnown ? degrees(std::round(MeteoMapping::comfortTempWithTemperature(tt, ff, td))) : ForecastTexts::kMissing);
    // Zero stands for unknown, and anything below 1 is shown as missing. A humidity of 65 appears
    // as "65%".
    const int humidity = tt > ForecastTexts::kMissingValue && td > ForecastTexts::kMissingValue
                             ? MeteoMapping::relHumForTemperature(tt, td)
                             : 0;
    rh_->setText(humidity < 1 ? std::string(ForecastTexts::kMissing) : pf::format("%2.0f%%", static_cast<double>(humidity)));
    ppp_->setText(number(obs.ppp()) <= ForecastTexts::kMissingValue ? std::string(ForecastTexts::kMissing)
                                                                    : MeteoMapping::formattedPressureString(obs.ppp(), pressure));
    if (ff > ForecastTexts::kMissingValue) {
        for (OVWindArrow* view : {windView_.get(), windViewExt_.get()}) {
            view->setWindSpeed(obs.formattedSimpleWindSpeed());
            view->setDirection(number(obs.dd()), true);
        }
    } else {
        windView_->setWindSpeed(std::string(ForecastTexts::kMissing));
        windViewExt_->setWindSpeed(std::string(ForecastTexts::kMissing));
    }
    const double gust = number(obs.ffg());
    // The cast cuts toward zero, so -9999 and below count as missing while -9998.5 becomes -9998
    // and does not.
    ffg_->setText(static_cast<long long>(gust) < -9998 ? std::string(ForecastTexts::kMissing)
                                                       : MeteoMapping::formattedWindString(gust, wind));
    std::optional<std::string> text;
    // Both the cloud and the weather code are needed; without either the text is empty.
    if (obs.n() && obs.ww()) text = MeteoMapping::stringForN(*obs.n(), *obs.ww(), ForecastTexts::language(), obs.isDaylight());
    weatherText_->setText(capitalizeWords(text.value_or("")));
}

// Fills amount, units and hours, which read together as a fraction such as units over hours. A
// missing amount with a known period keeps the missing mark and the hours but has no units, so no
// line is drawn.
void WeatherObsCellView::fillPrecipitation(const vbase::WSObs& obs) {
    const int unit = ForecastTexts::unit(vbase::kKeyPrecipiration);
    const double amount = number(obs.rrr());
    const double period = number(obs.rrrh());
    if (amount <= ForecastTexts::kMissingValue) {
        rrr_->setText(ForecastTexts::kMissing);
        rrrUnits_->setText("");
    } else {
        rrr_->setText(MeteoMapping::formattedPrecipitationString(amount, unit, true));
        rrrUnits_->setText(MeteoMapping::precipitationUnitForUnit(unit));
    }
    const std::string hour = ForecastTexts::localized("h");
    if (period <= ForecastTexts::kMissingValue) {
        // The emptied amount is the sign the check below looks for, and it applies even when the
        // amount itself is known.
        rrr_->setText("");
    } else if (period <= 1) {
        rrrhLabel_->setText(hour);
    } else {
        rrrhLabel_->setText(MeteoMapping::formattedHoursString(period, hour));
    }
    // A missing period blanks the whole group.
    if (rrr_->text().empty()) {
        rrrUnits_->setText("");
        rrrhLabel_->setText("");
    }
    placeRrrTeiler();
}

// Called from layout and after each fill, because the line depends on both the frames and the
// texts.
void WeatherObsCellView::placeRrrTeiler() {
    const bool fraction = !rrrUnits_->text().empty() && !rrrhLabel_->text().empty();
    rrrTeiler_->setHidden(!fraction);
    if (!fraction) return;
    // As wide as the wider of the two texts, on the line between them.
    const pf::Rect units = rrrUnits_->frame();
    const double wide = std::max(rrrUnits_->intrinsicContentSize().width, rrrhLabel_->intrinsicContentSize().width);
    // Texts 14.3 and 9 wide give a line of 15, rounded up; it is never wider than the units'
    // frame.
    const double width = std::min(std::ceil(wide), units.width);
    // With the units ending at 164 and the hours starting at 165, the middle is 164.5 and the line
    // goes to 164.
    const double y = std::floor((units.y + units.height + rrrhLabel_->frame().y) / 2);
    rrrTeiler_->setFrame({units.x, y, width, 1});
}

// Builds the spoken text from the labels on the row, so it has the same units and missing marks as
// the screen. The wind direction is shown as an arrow and has no text, so it is taken from the
// record and cut to whole degrees.
void WeatherObsCellView::fillAccessibility() {
    const double dd = obs_ ? number(obs_->dd()) : ForecastTexts::kMissingValue;
    const std::string direction = dd <= ForecastTexts::kMissingValue ? std::string(ForecastTexts::kMissing)
                                                                     : pf::format("%d", static_cast<int>(dd));
    const std::string name = location_ ? location_->name().value_or("") : "";
    std::string label = pf::format(ForecastTexts::localized("%@, %@. Current conditions:"), name, time_->text());
    label += pf::format(ForecastTexts::localized("%@ Temperature: %@, "), weatherText_->text(), tt_->text());
    label += pf::format(ForecastTexts::localized("Feels Like: %@."), wc_->text());
    label += pf::format(ForecastTexts::localized("Precipitation: %@%@ "), rrr_->text(), rrrUnits_->text());
    label += pf::format(ForecastTexts::localized("Relative humidity: %@ %%."), rh_->text());
    label += pf::format(ForecastTexts::localized("Wind: %@ degrees at %@, gusts:%@."), direction,
                        windView_->windSpeed().value_or(""), ffg_->text());
    setAccessibilityLabel(label);
}

void WeatherObsCellView::clearMap() { ObsRowParts::clear({*mapView_, *imageTitle_, *imageDtg_, currentParameterID_}); }

void WeatherObsCellView::showDateTime(pf::Date date) {
    // The place's zone stays set in the shared formatter, and setImageDtgFromDate formats the
    // picture's time with it.
    timeFormatter_->setTimeZone(timezone_.value_or(pf::TimeZone::defaultTimeZone()));
    time_->setText(timeFormatter_->stringFromDate(date));
}

void WeatherObsCellView::setImageDtgFromDate(pf::Date date) {
    imageDtg_->setText(pf::format("%@  ", timeFormatter_->stringFromDate(date)));
    imageDtg_->setHidden(false);
}

void WeatherObsCellView::checkObsState(const pf::Notification& notification) {
    if (ObsRowParts::refreshedNewer(notification, location_.get(), obs_, "Observation row")) setData(obs_, location_);
}

// Asks for a picture only while the map is the chosen panel, a place is known and the application
// is neither in the background nor fetching there.
void WeatherObsCellView::reloadMapView() {
    if (showExtendedObs_ || !location_) return;
    if (pf::ui::Application::shared().applicationState() == pf::ui::Application::State::Background) return;
    if (const auto delegate = AppDelegate::shared(); delegate && delegate->fetchingInBackground()) return;
    auto weak = weakSelf();
    // Remembered so the answer can be matched with the place on the row at that time. Without an
    // identifier the answer is dropped.
    const auto asked = location_->uid();
    WeatherMapTileLoader::sharedInstance().loadMapTileForLocation(
        location_, mapContainerView_->bounds().size(), [weak, asked](std::optional<MapParameterImage> picture) {
            auto self = weak.lock();
            if (!self || !picture || !self->location_ || !asked) return;
            // A picture for another place is ignored.
            if (!self->location_->uid() || !(*self->location_->uid() == *asked)) return;
            self->setMapViewForMapParameterImage(*picture);
        });
}

void WeatherObsCellView::setMapViewForMapParameterImage(const MapParameterImage& picture) {
    const auto time = ObsRowParts::showPicture({*mapView_, *imageTitle_, *imageDtg_, currentParameterID_}, picture);
    // The time label is unhidden only when the shared routine returns a time for the picture.
    if (time) setImageDtgFromDate(*time);
}

// Lays a pulsing ring over the symbol to point out that it can be tapped. It does nothing while a
// hint is on the row, once the stored key says it was shown, or before the row has a superview to
// hold the ring.
void WeatherObsCellView::showHintView() {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    if (hintView_ || defaults.boolForKey(kDidShowMapHintKey)) return;
    pf::ui::View* parent = superview();
    if (!parent) return;
    hintView_ = std::make_shared<pf::ui::ImageView>(PageImages::named("trigger"));
    hintView_->setAlpha(0);
    hintView_->setTag(0);
    const pf::Rect symbol = w_symbol_->bounds();
    // The symbol's centre in the coordinates of the view the hint joins.
    hintView_->setCenter(w_symbol_->convertPointToView({symbol.x + symbol.width / 2, symbol.y + symbol.height / 2}, parent));
    parent->addSubview(hintView_);

    pf::ui::AnimationOptions pulse;
    pulse.allowUserInteraction = true;
    pulse.repeat = true;
    pulse.autoreverse = true;
    pulse.repeatCount = kHintRepeats;
    auto weak = weakSelf();
    // The animation blocks hold the ring weakly, so the cell and the superview decide how long it
    // lives.
    std::weak_ptr<pf::ui::ImageView> hint = hintView_;
    pf::ui::View::animateWithDuration(kHintDuration, 0, pulse, [hint] {
        if (auto view = hint.lock()) view->setAlpha(kHintAlpha);
    }, [weak, hint](bool finished) {
        auto self = weak.lock();
        auto view = hint.lock();
        // A completion that belongs to an earlier ring must not end the one showing now.
        if (!self || !view || view != self->hintView_) return;
        // An interrupted pulse removes the ring without storing the key here, so unless a tap has
        // stored it the hint can appear again.
        if (!finished) {
            self->endHint();
            return;
        }
        auto& store = pf::UserDefaults::standardUserDefaults();
        // Stored only after the pulse has run its full number of repeats, before the ring fades
        // out.
        store.setBool(true, kDidShowMapHintKey);
        store.synchronize();
        pf::ui::AnimationOptions fade;
        fade.allowUserInteraction = true;
        pf::ui::View::animateWithDuration(kHintDuration, 0, fade, [hint] {
            if (auto faded = hint.lock()) faded->setAlpha(0);
        }, [weak, hint](bool) {
            auto owner = weak.lock();
            if (owner && owner->hintView_ == hint.lock()) owner->endHint();
        });
    });
}

// Can be called repeatedly: a second call finds no ring and returns.
void WeatherObsCellView::endHint() {
    if (!hintView_) return;
    hintView_->removeFromSuperview();
    hintView_.reset();
}

void WeatherObsCellView::hideHintView() {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // Once the key is stored there is nothing left to do; a ring that is already fading is removed
    // by its own completion.
    if (defaults.boolForKey(kDidShowMapHintKey)) return;
    // Written even when no ring is showing, so a tap made before the hint appeared also keeps it
    // from appearing later.
    defaults.setBool(true, kDidShowMapHintKey);
    defaults.synchronize();
    // Removing the animations ends the hint through its interrupted completion.
    if (hintView_) hintView_->layer().removeAllAnimations();
}

// Handles taps on both the symbol and the map, with the view's tag choosing between them. Either
// tap counts as having understood the hint.
void WeatherObsCellView::singleTap(pf::ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != pf::ui::GestureRecognizer::State::Ended) return;
    hideHintView();
    pf::ui::View* tapped = recognizer.view();
    if (!tapped) return;
    if (tapped->tag() == MapTag) {
        if (!location_) return;
        // Without a seam set, the application opens its maps tab.
        if (jumpToMapEngine) jumpToMapEngine(*location_, currentParameterID_.value_or(""));
        else if (const auto delegate = AppDelegate::shared())
            delegate->jumpToMapEngineCenteredOnLocation(location_, currentParameterID_.value_or(""));
        return;
    }
    if (tapped->tag() != SymbolTag) return;
    // When the recogniser does not cancel touches the panels stay as they are, and the current
    // choice is stored again below.
    if (recognizer.cancelsTouchesInView()) {
        pf::ui::AnimationOptions options;
        // Makes the transition hide and show the panels instead of taking them out of the row, so
        // both remain subviews for layout and for setData.
        options.showHideTransitionViews = true;
        if (showExtendedObs_) {
            // Changed before the reload, which would otherwise return at once because the extra
            // values still counted as showing.
            showExtendedObs_ = false;
            options.transition = pf::ui::AnimationTransition::FlipFromRight;
            pf::ui::View::transitionFromView(*extendedObsView_, mapContainerView_, kFlipDuration, options);
            reloadMapView();
        } else {
            showExtendedObs_ = true;
            options.transition = pf::ui::AnimationTransition::FlipFromLeft;
            pf::ui::View::transitionFromView(*mapContainerView_, extendedObsView_, kFlipDuration, options);
        }
    }
    // Stored as the map choice, hence the negation: after a flip to the map the flag is false and
    // true is written.
    pf::UserDefaults::standardUserDefaults().setBool(!showExtendedObs_, kShowMapPreviewKey);
    if (AnalyticsGate::isOpen()) {
        // The flag already holds the new state, so true means that the map has just been put away.
        AnalyticsWrapper::sendEventWithCategory("Main", "Click on Obs symbol", showExtendedObs_ ? "Disable map" : "Enable map");
    }
}

}  // namespace app
