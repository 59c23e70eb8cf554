/*
 * Builds and fills a table row with one day's weather and the wind of a given hour. The
 * constructor makes the subviews, layoutSubviews places them by the row's width, and setData keeps
 * the records, settles the layout and then writes texts, wind and symbol. The spoken description
 * comes last, since describe reads some of its words back from labels that setData has just
 * written. The weekday and date formatters are shared between rows; a locale change drops them and
 * the next fill makes them again.
 */
#include "Veltrano/wind/page/WindDayCellView.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/wind/common/WindBox.h"
#include "Veltrano/wind/common/WindRowParts.h"
#include "Veltrano/forecast/common/HourRowTools.h"
#include "Veltrano/forecast/common/RowLook.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/DateFormatTemplate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocaleNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"

namespace app {
namespace {

using vbase::MeteoMapping;

// Day records are stamped at 00:00 UTC of their date, so both formatters work in UTC. They are
// made for the locale in force and dropped when it changes.
struct DayFormatters {
    pf::DateFormatter weekday;
    pf::DateFormatter shortDate;
};

// Returns the holder itself, so that formatters() can fill it and localeDidChange can empty it.
std::unique_ptr<DayFormatters>& sharedFormatters() {
    static std::unique_ptr<DayFormatters> formatters;
    return formatters;
}

// Makes the pair on first use and again after a reset. The reference is good until the next locale
// change, so take it anew for each fill and do not store it.
DayFormatters& formatters() {
    auto& made = sharedFormatters();
    if (!made) {
        made = std::make_unique<DayFormatters>();
        made->weekday.setDateFormat("EEE");
        // In a zone five hours behind UTC, a stamp of 00:00 UTC would fall on the evening before
        // and show the wrong weekday.
        made->weekday.setTimeZone(pf::TimeZone::utc());
        // The template names the fields alone; the locale gives their order and separators, so 31
        // January is 1/31 in US English and 31.1. in German.
        made->shortDate.setDateFormat(pf::DateFormatTemplate::dateFormatFromTemplate("Md", pf::Locale::current()));
        made->shortDate.setTimeZone(pf::TimeZone::utc());
    }
    return *made;
}

// What a 32-bit integer holds of the value; the missing mark for anything else.
int whole(const std::optional<vbase::Number>& value) {
    const double number = ForecastTexts::value(value);
    // Checked before the cast, because casting a double that does not fit an int is undefined in
    // C++. NaN gives -9999, which setData's test against -9998 then takes for an unknown speed;
    // 12.9 becomes 12.
    if (!std::isfinite(number) || number <= -2147483648.0 || number >= 2147483648.0) return -9999;
    return static_cast<int>(number);
}

}  // namespace

WindDayCellView::WindDayCellView(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      day_(WindRowParts::label(pf::Font::boldSystemFontOfSize(16))),
      shortdate_(WindRowParts::label(pf::Font::systemFontOfSize(13))),
      symbol_(std::make_shared<pf::ui::ImageView>()),
      tx_(WindRowParts::label(pf::Font::boldSystemFontOfSize(16), pf::TextAlignment::Right)),
      tn_(WindRowParts::label(pf::Font::systemFontOfSize(13), pf::TextAlignment::Right)),
      hourSun_(WindRowParts::label(pf::Font::systemFontOfSize(12), pf::TextAlignment::Right)),
      hourPrecprob_(WindRowParts::label(pf::Font::systemFontOfSize(12), pf::TextAlignment::Right)),
      hourPrec_(WindRowParts::label(pf::Font::systemFontOfSize(12), pf::TextAlignment::Right)),
      windBox_(std::make_shared<WindBox>()),
      windView_(std::make_shared<OVWindArrow>(OVWindArrow::NibParts{})),
      alertView_(std::make_shared<pf::ui::ImageView>()) {
    for (const std::shared_ptr<pf::ui::View>& view : std::initializer_list<std::shared_ptr<pf::ui::View>>{
             day_, shortdate_, symbol_, tx_, tn_, hourSun_, hourPrecprob_, hourPrec_, windBox_, windView_, alertView_}) {
        contentView().addSubview(view);
    }
    // Nothing else in this class touches the icon, so the page has to set or hide it for each day,
    // also on a reused row.
    alertView_->setHidden(true);
    setBackgroundView(std::make_shared<pf::ui::View>());
    doInit();
}

// Runs doInit again after the constructor; its token check keeps the locale observer single. The
// VoiceOver handler holds a plain this, so its observation must not outlast the row.
void WindDayCellView::awakeFromNib() {
    TableViewCell::awakeFromNib();
    doInit();
    voiceOverToken_ = pf::NotificationCenter::defaultCenter().addObserver(
        pf::ui::AccessibilityVoiceOverStatusDidChangeNotification, nullptr,
        [this](const pf::Notification& notification) { enableVoiceOver(notification); });
}

void WindDayCellView::doInit() {
    RowLook::apply(*this);
    if (!localeToken_) {
        localeToken_ = pf::NotificationCenter::defaultCenter().addObserver(
            pf::CurrentLocaleDidChangeNotification, nullptr, [](const pf::Notification& notification) { localeDidChange(notification); });
    }
}

void WindDayCellView::localeDidChange(const pf::Notification&) { sharedFormatters().reset(); }

// Widths scale with k, text heights are fixed. At 375 by 60, k is 1: the icon starts at 349, the
// 50-point arrow at 295, the box at 197 and the sunshine column at 153. From the left, the symbol
// starts at 50 and is 60 wide, so the temperatures start at 112 and get 153 - 6 - 112 = 35 points.
void WindDayCellView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double w = contentView().bounds().width;
    const double h = contentView().bounds().height;
    const double k = w / 375;
    const double gap = 4 * k;
    // A square symbol as high as the row on screens wider than 320 points, a narrower one on the
    // smallest.
    const double symbolWidth = w > 320 ? h : 40 * k;
    // The right-hand columns stand from the right edge, the day and the symbol from the left, and
    // the temperatures take what lies between: every column keeps a gap to the next, so texts
    // that fill their columns never run into each other.
    const double alertX = w - gap - 22 * k;
    alertView_->setFrame({alertX, h / 2 - 10, 22 * k, 20});
    const double arrow = std::min(h - 8, 50 * k);
    const double arrowX = alertX - gap - arrow;
    windView_->setFrame({arrowX, (h - arrow) / 2, arrow, arrow});
    const double boxX = arrowX - gap - 94 * k;
    windBox_->setFrame({boxX, 2, 94 * k, h - 4});
    const double sunX = boxX - gap - 40 * k;
    // Three lines of 16 points stand 18 apart around the middle; in a 60-point row they start at
    // 4, 22 and 40.
    hourSun_->setFrame({sunX, h / 2 - 26, 40 * k, 16});
    hourPrecprob_->setFrame({sunX, h / 2 - 8, 40 * k, 16});
    hourPrec_->setFrame({sunX, h / 2 + 10, 40 * k, 16});
    day_->setFrame({gap, h / 2 - 20, 44 * k, 20});
    shortdate_->setFrame({gap, h / 2 + 1, 44 * k, 18});
    const double symbolX = gap + 46 * k;
    symbol_->setFrame({symbolX, (h - std::min(h, symbolWidth)) / 2, symbolWidth, std::min(h, symbolWidth)});
    const double tempX = symbolX + symbolWidth + 2 * k;
    const double tempWidth = std::max(0.0, sunX - 1.5 * gap - tempX);
    tx_->setFrame({tempX, h / 2 - 20, tempWidth, 20});
    tn_->setFrame({tempX, h / 2 + 1, tempWidth, 18});
}

void WindDayCellView::setData(std::shared_ptr<vbase::WSDay> day, std::shared_ptr<vbase::WSHour> topHour,
                              std::shared_ptr<vbase::LocationResult> location) {
    data_ = std::move(day);
    location_ = std::move(location);
    // The symbol is drawn further down to the size of its view, so the frames must be settled
    // first.
    layoutIfNeeded();
    if (!data_ || !location_) return;
    const vbase::WSDay& record = *data_;
    const bool weekend = record.isWeekend();
    const pf::Color& look = weekend ? Colors::dayWeekend() : Colors::dayNormal();
    if (backgroundView()) backgroundView()->setBackgroundColor(look);
    else setBackgroundColor(look);
    DayFormatters& format = formatters();

    WindBox& box = *windBox_;
    if (topHour) {
        box.setDirection(ForecastTexts::value(topHour->dd()));
        box.setFf(ForecastTexts::value(topHour->ff()));
        box.setFfg(ForecastTexts::value(topHour->ffg()));
        box.setColorBarBorderColor(weekend ? Colors::windThemeBorderDark() : Colors::windThemeBorderNormal());
        box.setTime(topHour->date());
        box.setTimeZone(HourRowTools::zoneFor(*location_));
    } else {
        box.setTime(std::nullopt);
    }
    box.redraw();

    hourSun_->setText(record.formattedSun());
    hourPrecprob_->setText(record.formattedPrrr());
    hourPrec_->setText(record.formattedRrr());

    if (!topHour) {
        // Empty optionals mean that there is no hour at all; an hour without a speed gets the
        // missing text instead.
        windView_->setWindSpeed(std::nullopt);
        windView_->setDirection(std::nullopt);
    } else if (whole(topHour->ff()) < -9998) {
        // The last direction stays: only the speed is unknown.
        windView_->setWindSpeed(std::string(ForecastTexts::kMissing));
    } else {
        windView_->setWindSpeed(topHour->formattedSimpleWindSpeed());
        windView_->setDirection(ForecastTexts::value(topHour->dd()));
    }

    tn_->setText(record.formattedTn());
    tx_->setText(record.formattedTx());
    const auto date = record.date();
    // A missing date is thrown so that it shares the fallback with a failing formatter. If the
    // second text fails, the weekday already written is replaced too.
    try {
        if (!date) throw std::invalid_argument("day without date");
        day_->setText(format.weekday.stringFromDate(*date));
        shortdate_->setText(format.shortDate.stringFromDate(*date));
    } catch (const std::exception&) {
        day_->setText(ForecastTexts::kMissing);
        shortdate_->setText("");
    }
    // Without a date there is no noon to draw the symbol for, and a reused row shows none rather
    // than the day before's.
    std::shared_ptr<const pf::Image> symbol;
    if (date) {
        const double at = date->timeIntervalSince1970();
        // Taking the zone's offset from 00:00 UTC gives local midnight, and 43200 seconds more
        // give local noon. For a place two hours ahead of UTC that is -7200 + 43200 = 36000, or
        // 10:00 UTC, which is 12:00 there.
        const double noon = at - ForecastTexts::offsetOf(*location_, at) + 43200;
        const auto image = WindRowParts::symbols().symbolForCode(record.symbol() ? record.symbol()->integerValue() : -9999,
                                                                 symbol_->bounds().size(), pf::Date(noon));
        if (image) symbol = std::make_shared<const pf::Image>(*image);
    }
    symbol_->setImage(symbol);
    // Told at each fill while the reader runs, so a reused row never speaks of another day.
    if (pf::ui::Device::currentDevice().isVoiceOverRunning()) describe();
}

void WindDayCellView::enableVoiceOver(const pf::Notification&) {
    if (pf::ui::Device::currentDevice().isVoiceOverRunning()) describe();
}

// Reads the short date and both precipitation texts from their labels, so it must run after they
// are filled, as it does in setData.
void WindDayCellView::describe() {
    if (!data_ || !location_) return;
    const vbase::WSDay& record = *data_;
    const int temperature = ForecastTexts::unit(vbase::kKeyTemperature);
    std::string weather;
    if (record.n() && record.ww() && record.date()) {
        weather = MeteoMapping::stringForN(*record.n(), *record.ww(), ForecastTexts::language(), *record.date(), *location_).value_or("");
    }
    // The clamp comes before the rounding so that the result fits an int. A converted 12.6 is read
    // as 13, and -0.4 as 0 without a minus sign.
    const auto degrees = [temperature](const std::optional<vbase::Number>& value) {
        const double celsius = ForecastTexts::value(value);
        return WindRowParts::spoken(celsius, pf::format("%d", static_cast<int>(std::lround(std::clamp(
                                                                 MeteoMapping::mapTemperature(celsius, 0, temperature), -1e6, 1e6)))));
    };
    const double dd = ForecastTexts::value(record.dd());
    const double ff = ForecastTexts::value(record.ff());
    const std::string unit = MeteoMapping::tempUnitForUnit(temperature);
    // The whole degrees are filled as texts, so a missing one reads as a dash.
    std::string text = ForecastTexts::localized(
        "%@: %@. Lows:%d %@, Highs:%d %@. Wind:%@ degrees at: %@.  Sunshine: %@, chance of rain:%@, amount of rain:%@");
    // Works on the translated text, so it also catches a %d that a translation brings. A replaced
    // mark no longer matches, so the loop ends.
    for (std::size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", at)) text.replace(at, 2, "%@");
    setAccessibilityLabel(ForecastTexts::localized("Day Overview"));
    // Eleven texts for eleven placeholders: a change to one side needs the same count and order in
    // the other and in the translations.
    setAccessibilityValue(pf::format(text, shortdate_->text(), weather, degrees(record.tn()), unit, degrees(record.tx()), unit,
                                     WindRowParts::spokenWhole(dd),
                                     WindRowParts::spoken(ff, MeteoMapping::formattedWindString(ff, ForecastTexts::unit(vbase::kKeyWind))),
                                     record.formattedSunAccessible(), hourPrecprob_->text(), hourPrec_->text()));
}

}  // namespace app
