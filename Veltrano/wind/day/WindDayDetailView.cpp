/*
 * Builds, lays out and fills a panel of three columns: last night, the daytime and next night. The
 * constructor creates the views once and keeps raw pointers to them in the outlets, while the view
 * tree owns them. Each setData call first settles the layout, then hands the selected day and the
 * next day to the fill methods, which read the user's units afresh from the defaults. Absent
 * records and values travel as a missing number through the small helpers at the top, so most fill
 * code needs no null checks and ends in a dash.
 */
#include "Veltrano/wind/day/WindDayDetailView.h"

#include <cmath>
#include <limits>

#include "Veltrano/forecast/day/WeatherDayDetailView.h"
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
using vbase::Number;
using Field = std::optional<Number> (vbase::WSDay::*)() const;

constexpr const char* kMissing = ForecastTexts::kMissing;
// Each night column's share of the width; the daytime takes the rest.
constexpr double kNightShare = 0.25;

// A stored value; absent, not a number or infinite reads as missing.
double number(const std::optional<Number>& value) {
    if (!value) return ForecastTexts::kMissingValue;
    const double v = value->doubleValue();
    return std::isfinite(v) ? v : ForecastTexts::kMissingValue;
}
// Missing becomes exactly -9999 here, so callers can sort it out with plain integer tests such as
// "< 1" or ">= -9997".
int whole(const std::optional<Number>& value) {
    const double v = number(value);
    return v == ForecastTexts::kMissingValue ? -9999 : Number(v).intValue();
}
// Takes the getter as a member pointer, so one lambda can serve the day and night fields alike. A
// null record reads like an absent value.
double field(const vbase::WSDay* day, Field which) { return day ? number((day->*which)()) : ForecastTexts::kMissingValue; }

// Rounded halves away from zero, within an int.
int rounded(double value) {
    const double r = std::round(value);
    // The limits are tested before the cast because casting a double that an int cannot hold is
    // undefined.
    if (r >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (r <= std::numeric_limits<int>::lowest()) return std::numeric_limits<int>::lowest();
    return static_cast<int>(r);
}

// "%1.0f" of the speed in the user's unit, as the records keep it: "-" for a negative speed.
std::string simpleSpeed(double knots, int unit) {
    if (knots < 0) return kMissing;
    return pf::format("%1.0f", MeteoMapping::mapKnotsToUnit(unit, knots));
}

// Sets the spoken text along with the visible one, so a spoken text from an earlier fill cannot
// outlive its value.
void show(pf::ui::Label* target, const std::string& text) {
    target->setText(text);
    target->setAccessibilityLabel(text);
}

// The column's subview list keeps the label alive. Callers store the bare pointer, which stays
// good only while the label remains in the view tree.
std::shared_ptr<pf::ui::Label> label(pf::ui::View& column, double size, bool bold = false,
                                     pf::TextAlignment alignment = pf::TextAlignment::Center, double alpha = 1) {
    auto made = std::make_shared<pf::ui::Label>();
    made->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
    made->setTextColor(pf::Color::colorWithWhite(1, alpha));
    made->setTextAlignment(alignment);
    made->setAdjustsFontSizeToFitWidth(true);
    made->setMinimumScaleFactor(0.7);
    column.addSubview(made);
    return made;
}

// The picture is requested at the view's current size, so the view must have its frame by now. An
// absent code is passed on as -9999, and a null result clears the picture of the previous fill.
void setSymbol(pf::ui::ImageView* view, vui::OVCompoundSymbol& cs, const std::optional<Number>& code, double date) {
    const auto image = cs.symbolForCode(code ? code->intValue() : -9999, view->bounds().size(), pf::Date(date));
    view->setImage(image ? std::make_shared<const pf::Image>(*image) : nullptr);
}

}  // namespace

// One column's stack of views, top to bottom.
struct WindDayDetailView::Column {
    // layoutColumns fills this struct by position, so the order of the members is part of its use.
    // Most of them are labels, and two swapped labels would still compile.
    pf::ui::Label* title;
    pf::ui::ImageView* symbol;
    pf::ui::Label* temperature;
    OVWindArrow* arrow;
    pf::ui::Label *ff, *slash, *ffmax, *dd, *prrr, *rrr;

    // The tops are fixed and the last row ends at 211, inside the panel's height of 214. Only the
    // horizontal places follow the width: at 94 the mean speed takes 0 to 43, the slash 43 to 51
    // and the gust 51 to 94, so the slash stays centred.
    void layout(double width) const {
        title->setFrame({0, 6, width, 16});
        symbol->setFrame({width / 2 - 22, 24, 44, 44});
        temperature->setFrame({0, 70, width, 24});
        arrow->setFrame({width / 2 - 22, 98, 44, 44});
        ff->setFrame({0, 144, width / 2 - 4, 15});
        slash->setFrame({width / 2 - 4, 144, 8, 15});
        ffmax->setFrame({width / 2 + 4, 144, width / 2 - 4, 15});
        dd->setFrame({0, 160, width, 15});
        prrr->setFrame({0, 178, width, 16});
        rrr->setFrame({0, 195, width, 16});
    }
};

WindDayDetailView::WindDayDetailView(const pf::Rect& frame) : DayDetailPanel(frame) {
    // The views must exist before doInit, which dereferences the three title outlets that build
    // sets.
    build();
    doInit();
}

WindDayDetailView::~WindDayDetailView() = default;

void WindDayDetailView::doInit() {
    setUpPanel(*o_.titleNight1, *o_.titleDay, *o_.titleNight2);
}

void WindDayDetailView::build() {
    // The outlets come in as references to pointers, so the lambda writes straight into o_ and one
    // body makes all three columns.
    const auto stack = [this](pf::ui::View& column, pf::ui::Label*& title, pf::ui::ImageView*& symbol,
                              pf::ui::Label*& temperature, OVWindArrow*& arrow, pf::ui::Label*& ff, pf::ui::Label*& ffmax,
                              pf::ui::Label*& dd, pf::ui::Label*& prrr, pf::ui::Label*& rrr) {
        title = label(column, 13, true).get();
        symbol = add(column, std::make_shared<pf::ui::ImageView>());
        temperature = label(column, 20, true).get();
        arrow = add(column, std::make_shared<OVWindArrow>(OVWindArrow::NibParts{.unit = false}));
        ff = label(column, 12, true, pf::TextAlignment::Right).get();
        auto slash = label(column, 12, false, pf::TextAlignment::Center, 0.75);
        slash->setText("/");
        // The slashes have no outlet and are found by index later: 0 last night, 1 the daytime, 2
        // next night. That is the order of the three calls below, which must therefore stay as it
        // is.
        slashes_.push_back(slash.get());
        ffmax = label(column, 12, false, pf::TextAlignment::Left, 0.75).get();
        dd = label(column, 12).get();
        prrr = label(column, 13).get();
        rrr = label(column, 13).get();
    };
    stack(*containerNight1_, o_.titleNight1, o_.symbolNight1, o_.tn1, o_.windNight1, o_.ffNight1, o_.ffmaxNight1,
          o_.ddNight1, o_.prrrNight1, o_.rrrNight1);
    stack(*containerDay_, o_.titleDay, o_.symbol, o_.tx, o_.wind, o_.ff, o_.ffmax, o_.dd, o_.prrr, o_.rrr);
    stack(*containerNight2_, o_.titleNight2, o_.symbolNight2, o_.tn2, o_.windNight2, o_.ffNight2, o_.ffmaxNight2,
          o_.ddNight2, o_.prrrNight2, o_.rrrNight2);
    pf::ui::View& d = *containerDay_;
    for (pf::ui::Label** value : {&o_.sun, &o_.sunrise, &o_.sunset, &o_.uvi, &o_.uvic, &o_.moon}) {
        *value = label(d, 12, false, pf::TextAlignment::Right).get();
    }
    // The captions must keep the order of the values array in layoutColumns, which pairs them by
    // index. That loop runs over the captions, so a new caption also needs an entry there, or the
    // array would be read past its end.
    for (const char* caption : {"Sun", "Sunrise", "Sunset", "UV", "UV clear", "Moon"}) {
        auto made = label(d, 10, false, pf::TextAlignment::Left, 0.75);
        made->setText(ForecastTexts::localized(caption));
        captions_.push_back(made.get());
    }
    // These two arrows share the places of the visible ones in their columns and stay hidden, yet
    // fillArrows still gives them speeds, gusts and directions.
    o_.windDay = add(d, std::make_shared<OVWindArrow>(OVWindArrow::NibParts{}));
    o_.windNight = add(*containerNight1_, std::make_shared<OVWindArrow>(OVWindArrow::NibParts{}));
    o_.windDay->setHidden(true);
    o_.windNight->setHidden(true);
}

void WindDayDetailView::layoutSubviews() {
    View::layoutSubviews();
    layoutColumns();
    layoutBackground();
    // The columns have their new frames by now, so the children settle within this same pass.
    // setData relies on that when it asks for symbols at the views' sizes.
    for (const auto& child : subviews()) child->layoutIfNeeded();
}

void WindDayDetailView::layoutColumns() {
    const double width = bounds().width;
    const double height = bounds().height;
    // Only the night width is rounded and the day takes the remainder, so the columns fill the
    // width without a gap: 375 gives 94, 187 and 94.
    const double night = std::round(width * kNightShare);
    const double day = width - 2 * night;
    containerNight1_->setFrame({0, 0, night, height});
    containerDay_->setFrame({night, 0, day, height});
    containerNight2_->setFrame({width - night, 0, night, height});
    Column{o_.titleNight1, o_.symbolNight1, o_.tn1, o_.windNight1, o_.ffNight1, slashes_[0], o_.ffmaxNight1, o_.ddNight1,
           o_.prrrNight1, o_.rrrNight1}
        .layout(night);
    Column{o_.titleNight2, o_.symbolNight2, o_.tn2, o_.windNight2, o_.ffNight2, slashes_[2], o_.ffmaxNight2, o_.ddNight2,
           o_.prrrNight2, o_.rrrNight2}
        .layout(night);
    // The daytime: the column's stack on the left, the sun's list on the right.
    const double left = std::round(day * 0.42);
    Column{o_.titleDay, o_.symbol, o_.tx, o_.wind, o_.ff, slashes_[1], o_.ffmax, o_.dd, o_.prrr, o_.rrr}.layout(left);
    // Column::layout has just centred the title over the left part alone. This widens it to the
    // whole daytime column, so it has to come afterwards.
    o_.titleDay->setFrame({0, 6, day, 16});
    // With a daytime width of 187 the stack gets 79 and the list 108. Captions then start at 79
    // and values at about 128.7, ending at 181, which is 6 short of the column's edge.
    const double list = day - left;
    pf::ui::Label* values[] = {o_.sun, o_.sunrise, o_.sunset, o_.uvi, o_.uvic, o_.moon};
    for (std::size_t i = 0; i < captions_.size(); ++i) {
        // Six rows at a pitch of 24 start at 30 and 150 for the first and last, so the list ends
        // at 168.
        const double top = 30 + 24 * static_cast<double>(i);
        captions_[i]->setFrame({left, top, list * 0.46, 18});
        values[i]->setFrame({left + list * 0.46, top, list * 0.54 - 6, 18});
    }
    o_.windDay->setFrame({left / 2 - 22, 98, 44, 44});
    o_.windNight->setFrame({night / 2 - 22, 98, 44, 44});
}

void WindDayDetailView::setData(const std::vector<std::shared_ptr<vbase::WSDay>>& days, const vbase::LocationResult& location,
                                const std::optional<pf::Date>& sunrise, const std::optional<pf::Date>& sunset) {
    // The symbols are drawn at the image views' laid-out sizes.
    layoutIfNeeded();
    // Plain pointers are enough, as the records are used during this call only. Either may be
    // null, for a short list or an empty element, and the fill methods accept that.
    const vbase::WSDay* day = days.empty() ? nullptr : days.front().get();
    const vbase::WSDay* next = days.size() > 1 ? days[1].get() : nullptr;
    fillTemperatures(day, next);
    fillSun(day, location, sunrise, sunset);
    fillPrecipitation(day, next);
    fillWindLabels(day, next);
    fillArrows(day, next);
    fillSymbols(day, next);
    fillUV(day);
}

void WindDayDetailView::fillTemperatures(const vbase::WSDay* day, const vbase::WSDay* next) {
    const int unit = static_cast<int>(defaults_->integerForKey(vbase::kKeyTemperature));
    const auto temperature = [unit](double celsius) {
        return MeteoMapping::formattedTempString(Number(celsius), unit);
    };
    // The selected day's tn belongs to last night's column; next night takes the tn of the
    // following day.
    show(o_.tx, temperature(field(day, &vbase::WSDay::tx)));
    show(o_.tn1, temperature(field(day, &vbase::WSDay::tn)));
    // Stored values of -9998 and below count as missing, as does a missing record.
    const bool nextShown = next && whole(next->tn()) >= -9997;
    show(o_.tn2, nextShown ? temperature(number(next->tn())) : std::string(kMissing));
}

void WindDayDetailView::fillSun(const vbase::WSDay* day, const vbase::LocationResult& location,
                                const std::optional<pf::Date>& sunrise, const std::optional<pf::Date>& sunset) {
    const double date = day && day->date() ? day->date()->timeIntervalSince1970() : 0;
    // NAN stands for a day without a date, so the moon shows a dash instead of the phase for the
    // fallback date 0.
    const double moon = day && day->date() ? vbase::MoonCalculations::currentMoonForDate(pf::Date(date)) : NAN;
    o_.moon->setText(std::isfinite(moon) ? pf::format("%2.0f%%", moon) : std::string(kMissing));
    const double hours = field(day, &vbase::WSDay::sun);
    const std::string sun = hours <= ForecastTexts::kMissingValue
                                ? std::string(kMissing)
                                : MeteoMapping::formattedHoursString(Number(hours), ForecastTexts::localized("h"));
    o_.sun->setText(sun);
    o_.sun->setAccessibilityLabel(ForecastTexts::localized("Sunshine duration") + sun);
    pf::DateFormatter time;
    time.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    // Sun times are shown in the location's own zone; the default zone steps in when none is found
    // for it.
    time.setTimeZone(ForecastTexts::zoneOf(location).value_or(pf::TimeZone::defaultTimeZone()));
    const auto sunTime = [&time](pf::ui::Label* target, const std::optional<pf::Date>& at, const char* caption) {
        // Going through show also replaces the spoken time that an earlier fill may have left.
        if (!at) return show(target, kMissing);
        target->setText(time.stringFromDate(*at));
        target->setAccessibilityLabel(pf::format("%@ %@", ForecastTexts::localized(caption), target->text()));
    };
    sunTime(o_.sunrise, sunrise, "Sunrise:");
    sunTime(o_.sunset, sunset, "Sunset:");
}

void WindDayDetailView::fillPrecipitation(const vbase::WSDay* day, const vbase::WSDay* next) {
    const int unit = static_cast<int>(defaults_->integerForKey(vbase::kKeyPrecipiration));
    const auto probability = [](pf::ui::Label* target, const vbase::WSDay* record, Field which) {
        const double value = field(record, which);
        show(target, value < -9998 ? std::string(kMissing) : pf::format("%d%%", Number(value).intValue()));
    };
    const auto amount = [unit](pf::ui::Label* target, const vbase::WSDay* record, Field which) {
        const double value = field(record, which);
        // The truncated number serves the missing test alone. An amount of 0.4 passes as 0, and
        // the formatter still receives 0.4.
        show(target, Number(value).intValue() < -9998 ? std::string(kMissing)
                                                      : MeteoMapping::formattedPrecipitationString(Number(value), unit));
    };
    probability(o_.prrr, day, &vbase::WSDay::prrr);
    probability(o_.prrrNight1, day, &vbase::WSDay::prrr_n);
    // Next night reads the night fields of the following day, since a record's night is the one
    // before its daytime.
    probability(o_.prrrNight2, next, &vbase::WSDay::prrr_n);
    amount(o_.rrr, day, &vbase::WSDay::rrr);
    amount(o_.rrrNight1, day, &vbase::WSDay::rrr_n);
    amount(o_.rrrNight2, next, &vbase::WSDay::rrr_n);
}

void WindDayDetailView::fillWindLabels(const vbase::WSDay* day, const vbase::WSDay* next) {
    const int unit = static_cast<int>(defaults_->integerForKey(vbase::kKeyWind));
    // Speeds truncated to whole knots, then converted and rounded; the sector from the same speed.
    const auto speed = [unit](pf::ui::Label* target, double knots) {
        // At a factor of 1.852, a speed of 12.9 knots is cut to 12, becomes 22.2 and shows as 22;
        // uncut it would show as 24.
        const double converted = MeteoMapping::mapKnotsToUnit(unit, Number(knots).intValue());
        // The missing test looks at the converted number, so it depends on the conversion leaving
        // a missing speed at or below -9998.
        target->setText(converted > -9998 ? pf::format("%i", rounded(converted)) : std::string(kMissing));
    };
    const auto column = [&](const vbase::WSDay* record, Field ff, Field ffg, Field dd, pf::ui::Label* speedLabel,
                            pf::ui::Label* gustLabel, pf::ui::Label* sectorLabel) {
        if (!record) {
            for (pf::ui::Label* text : {speedLabel, gustLabel, sectorLabel}) text->setText(kMissing);
            return;
        }
        const double knots = field(record, ff);
        speed(speedLabel, knots);
        speed(gustLabel, field(record, ffg));
        const double direction = field(record, dd);
        // A missing direction skips the mapping and goes on as sector -9999, leaving the text for
        // it to windStringForSector.
        const int sector = direction <= ForecastTexts::kMissingValue
                               ? -9999
                               : MeteoMapping::mapWindToSectorWithDir(Number(direction).intValue(), Number(knots).intValue());
        sectorLabel->setText(MeteoMapping::windStringForSector(sector));
    };
    column(day, &vbase::WSDay::ff, &vbase::WSDay::ffg, &vbase::WSDay::dd, o_.ff, o_.ffmax, o_.dd);
    column(day, &vbase::WSDay::ff_n, &vbase::WSDay::ffg_n, &vbase::WSDay::dd_n, o_.ffNight1, o_.ffmaxNight1, o_.ddNight1);
    column(next, &vbase::WSDay::ff_n, &vbase::WSDay::ffg_n, &vbase::WSDay::dd_n, o_.ffNight2, o_.ffmaxNight2, o_.ddNight2);
}

void WindDayDetailView::fillArrows(const vbase::WSDay* day, const vbase::WSDay* next) {
    const int unit = static_cast<int>(defaults_->integerForKey(vbase::kKeyWind));
    // Unlike the labels' speeds, this one is not cut to whole knots first: 12.9 at a factor of
    // 1.852 gives 24.
    const auto converted = [unit](double knots) {
        const double value = MeteoMapping::mapKnotsToUnit(unit, knots);
        return value > -9998 ? pf::format("%1.0f", value) : std::string(kMissing);
    };
    // The day's and last night's wind with gust texts, turned in an animation.
    const auto withGust = [&](OVWindArrow* arrow, Field ff, Field dd, Field ffg) {
        arrow->setWindSpeed(converted(field(day, ff)));
        arrow->setNumSpeed(field(day, ff));
        arrow->setDirection(field(day, dd), true);
        arrow->setWindSpeedMax(converted(field(day, ffg)));
    };
    withGust(o_.windDay, &vbase::WSDay::ff, &vbase::WSDay::dd, &vbase::WSDay::ffg);
    withGust(o_.windNight, &vbase::WSDay::ff_n, &vbase::WSDay::dd_n, &vbase::WSDay::ffg_n);
    // The columns' arrows: a speed text, then (with a speed) the sector's speed and the direction.
    // Without a speed (or without the column's record) no arrow picture points anywhere.
    const auto column = [unit](OVWindArrow* arrow, const vbase::WSDay* record, Field ff, Field dd) {
        const double knots = field(record, ff);
        const bool present = record && Number(knots).intValue() >= -9998;
        arrow->setWindSpeed(present ? simpleSpeed(knots, unit) : std::string(kMissing));
        if (!present) {
            if (auto* picture = arrow->windPfeil()) picture->setHidden(true);
            // The arrow keeps the speed and direction of its previous fill here, which is why its
            // picture has to be hidden first.
            return;
        }
        arrow->setNumSpeed(knots);
        // With false the arrow takes its direction without the turning animation used above.
        arrow->setDirection(field(record, dd), false);
    };
    column(o_.wind, day, &vbase::WSDay::ff, &vbase::WSDay::dd);
    column(o_.windNight1, day, &vbase::WSDay::ff_n, &vbase::WSDay::dd_n);
    column(o_.windNight2, next, &vbase::WSDay::ff_n, &vbase::WSDay::dd_n);
}

void WindDayDetailView::fillSymbols(const vbase::WSDay* day, const vbase::WSDay* next) {
    const double date = day && day->date() ? day->date()->timeIntervalSince1970() : 0;
    o_.symbol->setHidden(!day);
    o_.symbolNight1->setHidden(!day);
    if (day) {
        // 43200 seconds are twelve hours, so the daytime symbol is asked for half a day after the
        // record's date and the night symbol for the date itself.
        setSymbol(o_.symbol, *cs_, day->symbol(), date + 43200);
        setSymbol(o_.symbolNight1, *cs_, day->symbol_n(), date);
    }
    // Next night's symbol disappears for any code below 1, which includes the -9999 of a missing
    // one. The other two are hidden only when there is no day.
    const bool hidden = !next || whole(next->symbol_n()) < 1;
    o_.symbolNight2->setHidden(hidden);
    if (!hidden) setSymbol(o_.symbolNight2, *cs_, next->symbol_n(), next->date() ? next->date()->timeIntervalSince1970() : 0);
}

void WindDayDetailView::fillUV(const vbase::WSDay* day) {
    const int uvi = day ? whole(day->uvi()) : -9999;
    const int uvic = day ? whole(day->uvic()) : -9999;
    // Values under 1 show a dash, whatever the clear-sky figure says. With uvi 5, a uvic of 7
    // gives "7-5", while a uvic of 5 or a missing one gives "5".
    if (uvi < 1) o_.uvi->setText(kMissing);
    else if (uvic > 0 && uvic != uvi) o_.uvi->setText(pf::format("%d-%d", uvic, uvi));
    else o_.uvi->setText(pf::format("%d", uvi));
    o_.uvic->setText(uvic < 1 ? std::string(kMissing) : pf::format("%d", uvic));
}

}  // namespace app
