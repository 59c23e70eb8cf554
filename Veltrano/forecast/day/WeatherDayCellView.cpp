/*
 * Shows one day's forecast as a table row and describes it for VoiceOver. The constructor creates
 * the views, layoutSubviews places them, and setData stores the record with its location and
 * writes the values into the views. The spoken text is built from that stored pair and also from
 * the date and rain labels, so those must be filled first. It is built only while VoiceOver runs,
 * either at the end of setData or when the VoiceOver status changes.
 */
#include "Veltrano/forecast/day/WeatherDayCellView.h"

#include <cmath>

#include "Veltrano/forecast/common/RowLook.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/DateFormatTemplate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Device.h"

namespace app {
namespace {

using vbase::MeteoMapping;

// Day records are stamped at 00:00 UTC of their date, so both formatters work in UTC.
pf::DateFormatter& dayDateFormatter() {
    static pf::DateFormatter formatter;
    // The comma expression initialises a static, so the shared formatter is configured once, on
    // the first call, and not for every row.
    static const bool made = (formatter.setDateFormat("EEE"), formatter.setTimeZone(pf::TimeZone::utc()), true);
    (void)made;
    return formatter;
}

pf::DateFormatter& shortDateFormatter() {
    static pf::DateFormatter formatter;
    // The template only names month and day; the locale decides their order and separators. The
    // locale is read once, at first use.
    static const bool made = (formatter.setDateFormat(pf::DateFormatTemplate::dateFormatFromTemplate("Md", pf::Locale::current())),
                              formatter.setTimeZone(pf::TimeZone::utc()), true);
    (void)made;
    return formatter;
}

vui::OVCompoundSymbol& daySymbols() {
    // One symbol maker serves all rows, so a symbol cached for one row can be used again by
    // another.
    static vui::OVCompoundSymbol symbols;
    static const bool cached = (symbols.setUseCache(true), true);
    (void)cached;
    return symbols;
}

std::shared_ptr<pf::ui::Label> rowLabel(const pf::Font& font, pf::TextAlignment alignment = pf::TextAlignment::Left) {
    auto label = std::make_shared<pf::ui::Label>();
    label->setFont(font);
    label->setTextColor(pf::Color::whiteColor());
    label->setTextAlignment(alignment);
    return label;
}

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3; the cast alone would cut off the
// fraction.
int rounded(double value) { return static_cast<int>(std::round(value)); }

}  // namespace

WeatherDayCellView::WeatherDayCellView(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      day_(rowLabel(pf::Font::boldSystemFontOfSize(16))),
      shortdate_(rowLabel(pf::Font::systemFontOfSize(13))),
      tx_(rowLabel(pf::Font::boldSystemFontOfSize(17), pf::TextAlignment::Right)),
      tn_(rowLabel(pf::Font::systemFontOfSize(14), pf::TextAlignment::Right)),
      symbol_(std::make_shared<pf::ui::ImageView>()),
      windView_(std::make_shared<OVWindArrow>(OVWindArrow::NibParts{})),
      sun_(rowLabel(pf::Font::systemFontOfSize(13), pf::TextAlignment::Right)),
      prrr_(rowLabel(pf::Font::systemFontOfSize(13), pf::TextAlignment::Right)),
      rrr_(rowLabel(pf::Font::systemFontOfSize(13), pf::TextAlignment::Right)),
      alertView_(std::make_shared<pf::ui::ImageView>()) {
    for (const std::shared_ptr<pf::ui::View>& view : std::initializer_list<std::shared_ptr<pf::ui::View>>{
             day_, shortdate_, symbol_, tx_, tn_, windView_, sun_, prrr_, rrr_, alertView_}) {
        contentView().addSubview(view);
    }
    // The warning icon starts hidden, and setData never touches it; whoever fills the row has to
    // show it.
    alertView_->setHidden(true);
    for (pf::ui::Label* amount : {prrr_.get(), rrr_.get()}) {
        amount->setAdjustsFontSizeToFitWidth(true);
        amount->setMinimumScaleFactor(0.7);
    }
    // Gives setData a view to colour for weekends and weekdays; without one it falls back to the
    // cell's own background.
    setBackgroundView(std::make_shared<pf::ui::View>());
    doInit();
}

void WeatherDayCellView::awakeFromNib() {
    TableViewCell::awakeFromNib();
    // The handler captures the bare cell pointer, so it must not run after the cell is gone. The
    // registration is held through voiceOverToken_.
    voiceOverToken_ = pf::NotificationCenter::defaultCenter().addObserver(
        pf::ui::AccessibilityVoiceOverStatusDidChangeNotification, nullptr,
        [this](const pf::Notification& notification) { enableVoiceOver(notification); });
}

void WeatherDayCellView::doInit() {
    RowLook::apply(*this);
}

void WeatherDayCellView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double h = contentView().bounds().height;
    // Horizontal positions and label widths are laid out for a row 375 wide and scale from there,
    // while the symbol, wind arrow and warning icon keep their size. In a row 750 wide the symbol
    // starts at 128 instead of 64 but is still 44 wide. Vertically, everything is placed around
    // the middle of the row.
    const double k = contentView().bounds().width / 375;
    day_->setFrame({10 * k, h / 2 - 20, 52 * k, 20});
    shortdate_->setFrame({10 * k, h / 2 + 1, 52 * k, 18});
    symbol_->setFrame({64 * k, h / 2 - 22, 44, 44});
    tx_->setFrame({110 * k, h / 2 - 21, 50 * k, 21});
    tn_->setFrame({110 * k, h / 2 + 1, 50 * k, 18});
    windView_->setFrame({170 * k, h / 2 - 22, 44, 44});
    sun_->setFrame({218 * k, h / 2 - 9, 48 * k, 18});
    // The amounts reach to the warning icon ("22.8mm", "0.91in"); a longer one shrinks to fit.
    prrr_->setFrame({268 * k, h / 2 - 19, 64 * k, 18});
    rrr_->setFrame({268 * k, h / 2 + 1, 64 * k, 18});
    alertView_->setFrame({336 * k, h / 2 - 10, 22, 20});
}

void WeatherDayCellView::setData(std::shared_ptr<vbase::WSDay> dayData, int, std::shared_ptr<vbase::LocationResult> location) {
    // The symbol below is requested at the size of symbol_'s bounds, so the frames must be set
    // first; in a fresh cell they would still be empty.
    layoutIfNeeded();
    dayData_ = std::move(dayData);
    location_ = std::move(location);
    if (!dayData_ || !location_) return;
    const vbase::WSDay& record = *dayData_;
    const pf::Color& look = record.isWeekend() ? Colors::dayWeekend() : Colors::dayNormal();
    if (backgroundView()) backgroundView()->setBackgroundColor(look);
    else setBackgroundColor(look);

    tn_->setText(record.formattedTn());
    tx_->setText(record.formattedTx());
    // Rain figures are not negative in earnest, so anything at -9 or below is shown as missing,
    // while 0 remains a real value.
    prrr_->setText(ForecastTexts::value(record.prrr()) > -9 ? record.formattedPrrr() : ForecastTexts::kMissing);
    rrr_->setText(ForecastTexts::value(record.rrr()) > -9 ? record.formattedRrr() : ForecastTexts::kMissing);
    // The test is on whole numbers below -9998, so -9999 counts as missing and a calm of 0 is
    // still shown.
    if (!record.ff() || record.ff()->integerValue() < -9998) {
        windView_->setWindSpeed(std::string(ForecastTexts::kMissing));
    } else {
        windView_->setWindSpeed(record.formattedSimpleWindSpeed());
        windView_->setDirection(ForecastTexts::value(record.dd()));
    }
    sun_->setText(!record.sun() || record.sun()->integerValue() < -9998 ? std::string(ForecastTexts::kMissing)
                                                                         : record.formattedSun());
    if (const auto date = record.date()) {
        // Moves the stamp from midnight UTC to noon at the place, so the symbol is chosen for
        // midday there. With an offset of 7200 seconds, 00:00 UTC becomes 10:00 UTC, which is
        // 12:00 local time.
        const double noon = date->timeIntervalSince1970() - ForecastTexts::offsetOf(*location_, date->timeIntervalSince1970()) + 43200;
        const auto image = daySymbols().symbolForCode(record.symbol() ? record.symbol()->integerValue() : -9999,
                                                      symbol_->bounds().size(), pf::Date(noon));
        // Setting null when no symbol is found removes the picture a reused row still carries from
        // its previous day.
        symbol_->setImage(image ? std::make_shared<const pf::Image>(*image) : nullptr);
        day_->setText(dayDateFormatter().stringFromDate(*date));
        shortdate_->setText(shortDateFormatter().stringFromDate(*date));
    } else {
        day_->setText(ForecastTexts::kMissing);
    }
    // Has to stay behind the label updates, because buildAccessibility reads the date and rain
    // texts back from the labels.
    if (pf::ui::Device::currentDevice().isVoiceOverRunning()) buildAccessibility();
}

void WeatherDayCellView::enableVoiceOver(const pf::Notification&) {
    // The notification comes when VoiceOver is switched off as well as on, and only the second
    // needs a text.
    if (!pf::ui::Device::currentDevice().isVoiceOverRunning()) return;
    buildAccessibility();
}

void WeatherDayCellView::buildAccessibility() {
    if (!dayData_ || !location_) return;
    const vbase::WSDay& record = *dayData_;
    const int temperature = ForecastTexts::unit(vbase::kKeyTemperature);
    const int wind = ForecastTexts::unit(vbase::kKeyWind);
    std::string weather;
    // The weather phrase needs cloud, weather and date values together; if one is missing the
    // phrase stays empty and the rest is still read out.
    if (record.n() && record.ww() && record.date()) {
        weather = MeteoMapping::stringForN(*record.n(), *record.ww(), ForecastTexts::language(), *record.date(), *location_)
                      .value_or("");
    }
    // A missing value reads as a dash, not as a converted −9999.
    const auto degrees = [temperature](const std::optional<vbase::Number>& value) -> std::string {
        const double celsius = ForecastTexts::value(value);
        if (celsius <= -9999) return ForecastTexts::kMissing;
        // Converts before rounding: 21.4 °C is 70.52 °F and reads as 71, whereas rounding to 21
        // first would give 69.8 and read as 70.
        return pf::format("%d", rounded(MeteoMapping::mapTemperature(celsius, 0, temperature)));
    };
    const double dd = ForecastTexts::value(record.dd());
    const std::string unit = MeteoMapping::tempUnitForUnit(temperature);
    setAccessibilityLabel(ForecastTexts::localized("Day Overview"));
    // The eleven arguments follow the order of the eleven placeholders, low before high, with the
    // temperature unit passed twice. A translation has to keep that order. The direction loses its
    // fraction, and the rain texts come from the labels so that they carry the same units and
    // dashes as the screen.
    setAccessibilityValue(pf::format(
        ForecastTexts::localized("%@: %@. Lows:%@ %@, Highs:%@ %@. Wind:%@ degrees at: %@.  Sunshine: %@, chance of "
                                 "rain:%@, amount of rain:%@"),
        shortdate_->text(), weather, degrees(record.tn()), unit, degrees(record.tx()), unit,
        dd <= -9999 ? std::string(ForecastTexts::kMissing) : pf::format("%d", static_cast<int>(dd)),
        MeteoMapping::formattedWindString(ForecastTexts::value(record.ff()), wind), record.formattedSunAccessible(),
        prrr_->text(), rrr_->text()));
}

}  // namespace app
