/*
 * Shows a day in three columns: the night before it, its daytime and the following night. The
 * constructor creates the subviews in the column containers; setData then lays them out and runs
 * the fill steps. The first record supplies the first two columns and the second record the third,
 * which falls back to missing texts or a hidden symbol when there is none. Wind appears either as
 * arrows or as texts in the same place, chosen by a user default. The gust captions are read back
 * from the arrows, so the arrows have to be filled first.
 */
#include "Veltrano/forecast/day/WeatherDayDetailView.h"

#include <cmath>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "VeltranoBaseFramework/data/astro/MoonCalculations.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/GradientLayer.h"

namespace app {
namespace {

using vbase::MeteoMapping;
constexpr const char* kTextWind = "textWind";

// Share of the width of each night column.
constexpr double kNightShare = 0.28;

double number(const std::optional<vbase::Number>& value) { return ForecastTexts::value(value); }
// An absent value becomes -9999, which the `< -9998`, `< -9997` and `< 1` tests below all catch.
long long whole(const std::optional<vbase::Number>& value) { return value ? value->integerValue() : -9999; }

// Callers keep just the raw pointer of the result, so the column's hold on its subview is what
// keeps the label alive.
std::shared_ptr<pf::ui::Label> label(pf::ui::View& column, double size, bool bold = false,
                                     pf::TextAlignment alignment = pf::TextAlignment::Center) {
    auto made = std::make_shared<pf::ui::Label>();
    made->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
    made->setTextColor(pf::Color::whiteColor());
    made->setTextAlignment(alignment);
    column.addSubview(made);
    return made;
}

// Sets the shown and the spoken text together so they cannot drift apart. Values that need a
// caption when spoken set the two separately.
void show(pf::ui::Label* target, const std::string& text) {
    target->setText(text);
    target->setAccessibilityLabel(text);
}

void setSymbol(pf::ui::ImageView* view, vui::OVCompoundSymbol& cs, const std::optional<vbase::Number>& code, double date) {
    // The image is requested at the view's present size, so the view needs its frame before this
    // is called.
    const auto image = cs.symbolForCode(code ? code->integerValue() : -9999, view->bounds().size(), pf::Date(date));
    // No image for the code clears the view, so the symbol of an earlier day does not stay.
    view->setImage(image ? std::make_shared<const pf::Image>(*image) : nullptr);
}

}  // namespace

WeatherDayDetailView::WeatherDayDetailView(const pf::Rect& frame) : DayDetailPanel(frame) {
    // build must run before doInit, which dereferences the title labels created there.
    build();
    doInit();
}

WeatherDayDetailView::~WeatherDayDetailView() = default;

void WeatherDayDetailView::doInit() {
    setUpPanel(*o_.titleNight1, *o_.titleDay, *o_.titleNight2);
    // Chooses arrows or texts at once, so the two do not overlap before the first setData.
    showWindLook();
}

void WeatherDayDetailView::build() {
    pf::ui::View& n1 = *containerNight1_;
    pf::ui::View& d = *containerDay_;
    pf::ui::View& n2 = *containerNight2_;
    o_.titleNight1 = label(n1, 13, true).get();
    o_.titleDay = label(d, 13, true).get();
    o_.titleNight2 = label(n2, 13, true).get();
    o_.symbolNight1 = add(n1, std::make_shared<pf::ui::ImageView>());
    o_.symbol = add(d, std::make_shared<pf::ui::ImageView>());
    o_.symbolNight2 = add(n2, std::make_shared<pf::ui::ImageView>());
    o_.tn1 = label(n1, 20, true).get();
    o_.tx = label(d, 22, true).get();
    o_.tn2 = label(n2, 20, true).get();
    // Added before the arrows, which get the same frames in layoutColumns, so that the backgrounds
    // lie behind them.
    o_.windBGNight = add(n1, std::make_shared<pf::ui::View>());
    o_.windBG = add(d, std::make_shared<pf::ui::View>());
    for (pf::ui::View* background : {o_.windBGNight, o_.windBG}) {
        background->setBackgroundColor(pf::Color::colorWithWhite(1, 0.12));
    }
    o_.windNight = add(n1, std::make_shared<OVWindArrow>(OVWindArrow::NibParts{}));
    o_.windDay = add(d, std::make_shared<OVWindArrow>(OVWindArrow::NibParts{}));
    // The caption and the gust grow outwards from the arrow's middle, so they never run together.
    o_.ffNight = label(n1, 10, false, pf::TextAlignment::Right).get();
    o_.ff = label(d, 10, false, pf::TextAlignment::Right).get();
    o_.ddNight = label(n1, 10, false, pf::TextAlignment::Left).get();
    o_.dd = label(d, 10, false, pf::TextAlignment::Left).get();
    // These four share a narrow strip under the arrow, so they may shrink from 10 to 7 points.
    for (pf::ui::Label* caption : {o_.ffNight, o_.ff, o_.ddNight, o_.dd}) {
        caption->setAdjustsFontSizeToFitWidth(true);
        caption->setMinimumScaleFactor(0.7);
    }
    o_.windTextNight = label(n1, 13).get();
    o_.windText = label(d, 13).get();
    // Two lines, because fillWindTexts puts a line break between the direction and the speed.
    for (pf::ui::Label* text : {o_.windTextNight, o_.windText}) text->setNumberOfLines(2);
    o_.prrrNight1 = label(n1, 13).get();
    o_.prrr = label(d, 13).get();
    o_.prrrNight2 = label(n2, 13).get();
    o_.rrrNight1 = label(n1, 13).get();
    o_.rrr = label(d, 13).get();
    o_.rrrNight2 = label(n2, 13).get();
    o_.sun = label(d, 12, false, pf::TextAlignment::Right).get();
    o_.uvi = label(d, 12, false, pf::TextAlignment::Right).get();
    o_.uvic = label(d, 12, false, pf::TextAlignment::Right).get();
    o_.sunrise = label(d, 12, false, pf::TextAlignment::Right).get();
    o_.sunset = label(d, 12, false, pf::TextAlignment::Right).get();
    o_.moon = label(d, 12, false, pf::TextAlignment::Right).get();
    // Static captions of the day column's list.
    for (const char* caption : {"Sun", "UV", "UV clear", "Sunrise", "Sunset", "Moon"}) {
        auto made = label(d, 10, false, pf::TextAlignment::Left);
        made->setTextColor(pf::Color::colorWithWhite(1, 0.75));
        made->setText(ForecastTexts::localized(caption));
        // The order here must match `values` in layoutColumns, which pairs captions and values by
        // index.
        captions_.push_back(made.get());
    }
    // These two labels hold a fixed caption, not a speed; fillWind gives the speed to the arrow.
    o_.ffNight->setText(ForecastTexts::localized("Wind"));
    o_.ff->setText(ForecastTexts::localized("Wind"));
}

void WeatherDayDetailView::layoutSubviews() {
    View::layoutSubviews();
    layoutColumns();
    layoutBackground();
}

void WeatherDayDetailView::layoutColumns() {
    const double width = bounds().width;
    const double height = bounds().height;
    // Rounded to whole points, with the day column taking the rest so that the three fill the
    // width: 375 gives nights of 105 and a day of 165.
    const double night = std::round(width * kNightShare);
    containerNight1_->setFrame({0, 0, night, height});
    containerDay_->setFrame({night, 0, width - 2 * night, height});
    containerNight2_->setFrame({width - night, 0, night, height});
    // Shared by both nights, so their rows line up. The space between the temperature and the
    // probability is for the wind, which only the first night has.
    const auto nightColumn = [](double w, pf::ui::Label* title, pf::ui::ImageView* symbol, pf::ui::Label* temperature,
                                pf::ui::Label* prrr, pf::ui::Label* rrr) {
        title->setFrame({0, 6, w, 16});
        symbol->setFrame({w / 2 - 26, 24, 52, 52});
        temperature->setFrame({0, 78, w, 24});
        prrr->setFrame({0, 158, w, 17});
        rrr->setFrame({0, 176, w, 17});
    };
    nightColumn(night, o_.titleNight1, o_.symbolNight1, o_.tn1, o_.prrrNight1, o_.rrrNight1);
    nightColumn(night, o_.titleNight2, o_.symbolNight2, o_.tn2, o_.prrrNight2, o_.rrrNight2);
    o_.windBGNight->setFrame({night / 2 - 22, 106, 44, 44});
    o_.windNight->setFrame({night / 2 - 22, 106, 44, 44});
    // Overlaps the arrow's frame on purpose of the shared place: showWindLook hides one of the
    // two.
    o_.windTextNight->setFrame({0, 108, night, 40});
    // Ends 2 points left of the arrow's middle, and the gust starts 2 points right of it. In a
    // column of 105 that is 50.5 and 54.5.
    o_.ffNight->setFrame({0, 146, night / 2 - 2, 12});
    o_.ddNight->setFrame({night / 2 + 2, 146, night / 2 - 2, 12});

    // The day column: symbol, high and wind on the left, the sun's list on the right.
    const double day = width - 2 * night;
    // A day column of 165 gives 63 points to the left part and 102 to the list.
    const double left = std::round(day * 0.38);
    o_.titleDay->setFrame({0, 6, day, 16});
    o_.symbol->setFrame({left / 2 - 26, 24, 52, 52});
    o_.tx->setFrame({0, 78, left, 24});
    o_.windBG->setFrame({left / 2 - 22, 106, 44, 44});
    o_.windDay->setFrame({left / 2 - 22, 106, 44, 44});
    o_.windText->setFrame({0, 108, left, 40});
    o_.ff->setFrame({0, 146, left / 2 - 2, 12});
    o_.dd->setFrame({left / 2 + 2, 146, left / 2 + 6, 12});
    o_.prrr->setFrame({0, 158, day, 17});
    o_.rrr->setFrame({0, 176, day, 17});
    // Same order as captions_ in build. A new row needs an entry in both, or the loop reads past
    // the end of this array.
    pf::ui::Label* values[] = {o_.sun, o_.uvi, o_.uvic, o_.sunrise, o_.sunset, o_.moon};
    const double list = day - left;
    for (std::size_t i = 0; i < captions_.size(); ++i) {
        // Rows are 21 points apart, so the sixth starts at 133.
        const double top = 28 + 21 * static_cast<double>(i);
        captions_[i]->setFrame({left + 2, top, list * 0.42, 18});
        // The value takes the remaining 58 percent of the list, less a margin of 4 points at the
        // right edge.
        values[i]->setFrame({left + list * 0.42, top, list * 0.58 - 4, 18});
    }
}

void WeatherDayDetailView::setData(const std::vector<std::shared_ptr<vbase::WSDay>>& days,
                                   const vbase::LocationResult& location, const std::optional<pf::Date>& sunrise,
                                   const std::optional<pf::Date>& sunset) {
    // fillSymbols asks for images at the size of the symbol views, so pending layout must be done
    // before anything is filled.
    layoutIfNeeded();
    // A null first record counts as no data, since it is dereferenced just below.
    if (days.empty() || !days.front()) {
        showEmpty();
        return;
    }
    const vbase::WSDay& day = *days.front();
    // Null both when there is one record and when the second is null; the fill steps test for it.
    const vbase::WSDay* next = days.size() > 1 ? days[1].get() : nullptr;
    pf::DateFormatter time;
    time.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    // Sun times are shown in the location's own time zone, or in the default one when the location
    // gives none.
    time.setTimeZone(ForecastTexts::zoneOf(location).value_or(pf::TimeZone::defaultTimeZone()));

    const double date = day.date() ? day.date()->timeIntervalSince1970() : 0;
    // Rounded to a whole percent and padded to two characters: 48.6 gives "49%" and 7 gives " 7%".
    o_.moon->setText(pf::format("%2.0f%%", vbase::MoonCalculations::currentMoonForDate(pf::Date(date))));
    fillTemperatures(day, next);
    // The missing test also guards `*day.sun()`, which needs a value to be present.
    const std::string sun = number(day.sun()) < -9998
                                ? std::string(ForecastTexts::kMissing)
                                : MeteoMapping::formattedHoursString(*day.sun(), ForecastTexts::localized("h"));
    o_.sun->setText(sun);
    o_.sun->setAccessibilityLabel(pf::format("%@%@", ForecastTexts::localized("Sunshine duration"), sun));
    fillWind(day);
    // The label shows just the time, while the screen reader hears the caption before it. Without
    // a time both get the missing text.
    const auto sunTime = [&time](pf::ui::Label* target, const std::optional<pf::Date>& at, const char* caption) {
        if (!at) return show(target, ForecastTexts::kMissing);
        target->setText(time.stringFromDate(*at));
        target->setAccessibilityLabel(pf::format("%@ %@", ForecastTexts::localized(caption), target->text()));
    };
    sunTime(o_.sunrise, sunrise, "Sunrise:");
    sunTime(o_.sunset, sunset, "Sunset:");
    fillPrecipitation(day, next);
    // Runs after fillWind and applies the arrow or text look again, so a changed setting takes
    // effect with new data.
    fillWindTexts(day);
    fillSymbols(day, next);
    fillUV(day);
}

void WeatherDayDetailView::fillTemperatures(const vbase::WSDay& day, const vbase::WSDay* next) {
    const int unit = static_cast<int>(defaults_->integerForKey(vbase::kKeyTemperature));
    const auto temperature = [unit](const std::optional<vbase::Number>& value) {
        return value ? MeteoMapping::formattedTempString(*value, unit, false) : std::string(ForecastTexts::kMissing);
    };
    show(o_.tx, temperature(day.tx()));
    show(o_.tn1, temperature(day.tn()));
    // `!next` is tested first so that a missing record is not dereferenced. The following night's
    // low is in the next record, because a record's night precedes its daytime.
    const bool nextMissing = !next || whole(next->tn()) < -9997;
    show(o_.tn2, nextMissing ? std::string(ForecastTexts::kMissing) : temperature(next->tn()));
}

void WeatherDayDetailView::fillWind(const vbase::WSDay& day) {
    const int unit = static_cast<int>(defaults_->integerForKey(vbase::kKeyWind));
    const auto arrow = [unit](OVWindArrow* view, const std::optional<vbase::Number>& ff, const std::optional<vbase::Number>& dd,
                              const std::optional<vbase::Number>& ffg) {
        const double speed = MeteoMapping::mapKnotsToUnit(unit, number(ff));
        if (speed > -9998) {
            // The text is in the user's unit, rounded to a whole number, while setNumSpeed gets
            // knots.
            view->setWindSpeed(pf::format("%1.0f", speed));
            view->setNumSpeed(number(ff));
            view->setDirection(number(dd), true);
        } else {
            view->setWindSpeed(std::string(ForecastTexts::kMissing));
        }
        const double gust = MeteoMapping::mapKnotsToUnit(unit, number(ffg));
        view->setWindSpeedMax(gust > -9998 ? pf::format("%1.0f", gust) : std::string(ForecastTexts::kMissing));
    };
    arrow(o_.windDay, day.ff(), day.dd(), day.ffg());
    arrow(o_.windNight, day.ff_n(), day.dd_n(), day.ffg_n());
    // Must follow both calls above, since it reads the gusts they have stored in the arrows.
    showGustCaptions();
}

void WeatherDayDetailView::fillPrecipitation(const vbase::WSDay& day, const vbase::WSDay* next) {
    const auto probability = [](pf::ui::Label* target, const std::optional<vbase::Number>& value) {
        show(target, number(value) < -9998 ? std::string(ForecastTexts::kMissing)
                                           : pf::format("%d%%", static_cast<int>(whole(value))));
    };
    const int unit = static_cast<int>(defaults_->integerForKey(vbase::kKeyPrecipiration));
    const auto amount = [unit](pf::ui::Label* target, const std::optional<vbase::Number>& value) {
        // An absent amount is -9999 here, so the test also keeps `*value` from being read without
        // a value. The number itself is formatted, not its whole part.
        show(target, whole(value) < -9998 ? std::string(ForecastTexts::kMissing)
                                          : MeteoMapping::formattedPrecipitationString(*value, unit));
    };
    probability(o_.prrr, day.prrr());
    probability(o_.prrrNight1, day.prrr_n());
    amount(o_.rrrNight1, day.rrr_n());
    amount(o_.rrr, day.rrr());
    // The third column takes the night fields of the next record. The other branch is needed to
    // replace texts left from an earlier day.
    if (next) {
        probability(o_.prrrNight2, next->prrr_n());
        amount(o_.rrrNight2, next->rrr_n());
    } else {
        show(o_.prrrNight2, ForecastTexts::kMissing);
        show(o_.rrrNight2, ForecastTexts::kMissing);
    }
}

// Reads the setting on every call and sets both groups either way, so switching back and forth
// works.
void WeatherDayDetailView::showWindLook() {
    // Arrows or texts, never both: they share their place in the columns.
    const bool asText = defaults_->boolForKey(kTextWind);
    for (pf::ui::View* arrowPart : std::initializer_list<pf::ui::View*>{o_.windBG, o_.windBGNight, o_.ff, o_.ffNight,
                                                                         o_.ddNight, o_.dd, o_.windDay, o_.windNight}) {
        arrowPart->setHidden(asText);
    }
    o_.windText->setHidden(!asText);
    o_.windTextNight->setHidden(!asText);
}

// Takes the gusts from the arrows, already converted and rounded, for example "max 35". Call it
// after the arrows' gusts have changed.
void WeatherDayDetailView::showGustCaptions() {
    o_.dd->setText(pf::format("%@ %@", ForecastTexts::localized("max"), o_.windDay->windSpeedMax().value_or("-")));
    o_.ddNight->setText(pf::format("%@ %@", ForecastTexts::localized("max"), o_.windNight->windSpeedMax().value_or("-")));
}

void WeatherDayDetailView::fillWindTexts(const vbase::WSDay& day) {
    showWindLook();
    // The texts are filled even while the arrows are shown; only the hidden flags depend on the
    // look.
    const int unit = static_cast<int>(defaults_->integerForKey(vbase::kKeyWind));
    const auto text = [unit](const std::optional<vbase::Number>& dd, const std::optional<vbase::Number>& ff) {
        if (whole(ff) < -9998) return std::string(ForecastTexts::kMissing);
        // The sector is worked out from the direction and the speed in knots; the unit conversion
        // below is for the printed number.
        const int sector = MeteoMapping::mapWindToSectorWithDir(static_cast<int>(whole(dd)), static_cast<int>(whole(ff)));
        const double speed = MeteoMapping::mapKnotsToUnit(unit, static_cast<double>(whole(ff)));
        // Rounded before the cast, which would cut the fraction off: 10 knots are 18.52 km/h and
        // show as 19.
        return pf::format("%@\n%d", MeteoMapping::windStringForSector(sector), static_cast<int>(std::round(speed)));
    };
    o_.windText->setText(text(day.dd(), day.ff()));
    o_.windTextNight->setText(text(day.dd_n(), day.ff_n()));
}

void WeatherDayDetailView::fillSymbols(const vbase::WSDay& day, const vbase::WSDay* next) {
    const double date = day.date() ? day.date()->timeIntervalSince1970() : 0;
    // 43200 seconds are 12 hours, so the day symbol is requested for half a day after the record's
    // date, and the night symbols for the date itself.
    setSymbol(o_.symbol, *cs_, day.symbol(), date + 43200);
    setSymbol(o_.symbolNight1, *cs_, day.symbol_n(), date);
    // A code below 1, or an absent one, hides the symbol, as does a missing record.
    const bool hidden = !next || whole(next->symbol_n()) < 1;
    // Set in both cases, so a symbol hidden for one day comes back for the next.
    o_.symbolNight2->setHidden(hidden);
    // Not hidden implies that `next` is present, so it can be dereferenced here.
    if (!hidden) setSymbol(o_.symbolNight2, *cs_, next->symbol_n(), next->date() ? next->date()->timeIntervalSince1970() : 0);
}

void WeatherDayDetailView::fillUV(const vbase::WSDay& day) {
    const long long uvi = whole(day.uvi());
    const long long uvic = whole(day.uvic());
    // Below 1 counts as missing. With uvi 5, a uvic of 3 gives "3-5", while a uvic of 5 or 0 gives
    // just "5".
    if (uvi < 1) o_.uvi->setText(ForecastTexts::kMissing);
    else if (uvic >= 1 && uvic != uvi) o_.uvi->setText(pf::format("%d-%d", static_cast<int>(uvic), static_cast<int>(uvi)));
    else o_.uvi->setText(pf::format("%d", static_cast<int>(uvi)));
    o_.uvic->setText(uvic < 1 ? std::string(ForecastTexts::kMissing) : pf::format("%d", static_cast<int>(uvic)));
}

// Replaces whatever an earlier day left in the panel, for the screen reader too.
void WeatherDayDetailView::showEmpty() {
    for (pf::ui::Label* value : {o_.tn1, o_.tx, o_.tn2, o_.prrrNight1, o_.prrr, o_.prrrNight2, o_.rrrNight1, o_.rrr,
                                 o_.rrrNight2, o_.sun, o_.uvi, o_.uvic, o_.sunrise, o_.sunset, o_.moon, o_.windText,
                                 o_.windTextNight}) {
        show(value, ForecastTexts::kMissing);
    }
    // The arrows need the missing text before showGustCaptions, which would otherwise repeat the
    // earlier day's gusts.
    for (OVWindArrow* arrow : {o_.windDay, o_.windNight}) {
        arrow->setWindSpeed(std::string(ForecastTexts::kMissing));
        arrow->setWindSpeedMax(std::string(ForecastTexts::kMissing));
    }
    showGustCaptions();
    showWindLook();
    for (pf::ui::ImageView* symbol : {o_.symbolNight1, o_.symbol, o_.symbolNight2}) symbol->setImage(nullptr);
}

}  // namespace app
