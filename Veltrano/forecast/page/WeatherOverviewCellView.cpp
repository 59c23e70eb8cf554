/*
 * Fills one table row with up to three forecast records side by side. The constructor builds the
 * whole view tree once; setData then stores the records, forces a layout, and writes times,
 * columns, background gradient and spoken summary in that order. Later steps depend on earlier
 * ones: the symbols are requested at the laid-out size, and the summary reads back the label texts
 * the columns have just received. A record's date marks the end of its interval, so a start has to
 * be calculated. Times and names for parts of the day both use the location's time zone.
 */
#include "Veltrano/forecast/page/WeatherOverviewCellView.h"

#include <cmath>

#include "Veltrano/shell/interface/ForecastTexts.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSRange.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/GradientLayer.h"
#include "platform/ui/view/Device.h"

namespace app {
namespace {

using vbase::MeteoMapping;

std::shared_ptr<pf::ui::Label> cellLabel(double size, bool bold, pf::TextAlignment alignment) {
    auto label = std::make_shared<pf::ui::Label>();
    label->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
    label->setTextColor(pf::Color::whiteColor());
    label->setTextAlignment(alignment);
    return label;
}

// Steps back from the record's date by its interval in seconds: a record dated 18:00 with an
// interval of 21600 starts at 12:00. Without a date or an interval there is no start, and the
// caller shows an empty label.
std::optional<pf::Date> startOf(const vbase::WSRange& record) {
    if (!record.date() || !record.interval()) return std::nullopt;
    return record.date()->dateByAddingTimeInterval(-record.interval()->doubleValue());
}

pf::TimeZone zoneOf(const vbase::LocationResult& location) {
    return ForecastTexts::zoneOf(location).value_or(pf::TimeZone::defaultTimeZone());
}

}  // namespace

WeatherOverviewCellView::WeatherOverviewCellView(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {
    // Added before the labels and columns so that it lies behind them; the gradient layer is later
    // placed inside this view.
    background_ = std::make_shared<pf::ui::View>();
    contentView().addSubview(background_);
    for (auto& label : labels_) {
        label = cellLabel(12, false, pf::TextAlignment::Center);
        contentView().addSubview(label);
    }
    tt0_ = cellLabel(17, true, pf::TextAlignment::Center);
    contentView().addSubview(tt0_);
    for (std::size_t i = 0; i < kColumns; ++i) {
        ranges_[i] = std::make_shared<pf::ui::View>();
        symbols_[i] = std::make_shared<pf::ui::ImageView>();
        tts_[i] = cellLabel(17, true, pf::TextAlignment::Center);
        rrrs_[i] = cellLabel(12, false, pf::TextAlignment::Center);
        // Symbol, temperature and precipitation are children of the column's view, so hiding that
        // one view hides all three, and their frames are relative to the column.
        ranges_[i]->addSubview(symbols_[i]);
        ranges_[i]->addSubview(tts_[i]);
        ranges_[i]->addSubview(rrrs_[i]);
        contentView().addSubview(ranges_[i]);
    }
    hourFormatter_ = std::make_unique<pf::DateFormatter>();
    hourFormatter_->setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    cs_ = std::make_unique<vui::OVCompoundSymbol>();
    cs_->setUseCache(true);
    setSeparatorInset({});
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(pf::Color::clearColor());
}

WeatherOverviewCellView::~WeatherOverviewCellView() = default;

double WeatherOverviewCellView::cellHeightForWidth(double width) { return std::round(width / 3); }

// Hours outside 6 to 21 fall through to the night, so 22, 23 and 0 to 5 share one name.
std::string WeatherOverviewCellView::descriptionForEndTime(int hour) {
    if (hour >= 6 && hour <= 9) return ForecastTexts::localized("In the morning");
    if (hour == 10 || hour == 11) return ForecastTexts::localized("Prenoon");
    if (hour == 12 || hour == 13) return ForecastTexts::localized("Midday");
    if (hour >= 14 && hour <= 17) return ForecastTexts::localized("Afternoon");
    if (hour >= 18 && hour <= 21) return ForecastTexts::localized("In the evening");
    return ForecastTexts::localized("At Night");
}

int WeatherOverviewCellView::localTimeIntervalEndHour(pf::Date date, const vbase::LocationResult& location) {
    // The name follows the clock the times beside it are shown in: the location's.
    pf::Calendar calendar(zoneOf(location));
    return calendar.components(date).hour.value_or(0);
}

void WeatherOverviewCellView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const pf::Rect bounds = contentView().bounds();
    background_->setFrame(bounds);
    // The layer does not follow its view's size by itself, so it is resized here. It does not
    // exist until setData first asks for a gradient.
    if (sunlightLayer_) sunlightLayer_->setFrame(background_->bounds());
    const double w = bounds.width;
    const double h = bounds.height;
    // A narrow start column, then the three intervals; each time stands at a column's edge.
    const double start = std::floor(w * 0.16);
    // At a width of 320 the start column is 51 wide and the three others about 89.7 each.
    const double column = (w - start) / kColumns;
    const double labelWidth = std::min(64.0, column);
    labels_[0]->setFrame({0, 6, start, 16});
    tt0_->setFrame({0, h / 2 - 10, start, 22});
    for (std::size_t i = 0; i < kColumns; ++i) {
        const double x = start + column * static_cast<double>(i);
        const double edge = x + column;
        // Centres the time on the column's right edge, but keeps it inside the row. At a width of
        // 320 the first label starts at about 108.7, centred on 140.7; the last would reach 352,
        // so it is pulled back to start at 256 and end at 320.
        const double right = std::min(edge + labelWidth / 2, w) - labelWidth;
        labels_[i + 1]->setFrame({right, 6, labelWidth, 16});
        ranges_[i]->setFrame({x, 24, column, h - 28});
        // The 72 leaves room for the 24 above the column, the two text lines below the symbol and
        // a small margin. At 320 by 107 the symbol is 35 rather than 44.8, and the precipitation
        // line ends at 75 in a column 79 high.
        const double symbol = std::min(column * 0.5, h - 72);
        symbols_[i]->setFrame({column / 2 - symbol / 2, 0, symbol, symbol});
        tts_[i]->setFrame({0, symbol + 2, column, 22});
        rrrs_[i]->setFrame({0, symbol + 24, column, 16});
    }
}

void WeatherOverviewCellView::setData(const std::vector<std::shared_ptr<vbase::WSRange>>& data,
                                      std::shared_ptr<vbase::LocationResult> location) {
    // With nothing to show, the times are blanked and the columns hidden; the next filled call
    // decides the visibility of every column again.
    if (data.empty() || !location) {
        for (auto& label : labels_) label->setText("");
        for (auto& range : ranges_) range->setHidden(true);
        return;
    }
    // Unused slots are set to null so that a reused cell keeps no earlier record, and entries past
    // the third are ignored. The first entry must not be null, because it is dereferenced below
    // without a check.
    for (std::size_t i = 0; i < kColumns; ++i) data_[i] = i < data.size() ? data[i] : nullptr;
    // fillColumn requests symbols at the image views' current size, so the frames must be settled
    // first; a new cell would otherwise ask for an empty size.
    layoutIfNeeded();

    // A failure while formatting times is logged and goes no further, so the columns and the
    // gradient are still filled.
    try {
        hourFormatter_->setTimeZone(zoneOf(*location));
        const auto first = startOf(*data_[0]);
        labels_[0]->setText(first ? hourFormatter_->stringFromDate(*first) : "");
        for (std::size_t i = 0; i < kColumns; ++i) {
            const auto& record = data_[i];
            // Label 0 holds the first start, so the end of record i goes into label i + 1.
            labels_[i + 1]->setText(record && record->date() ? hourFormatter_->stringFromDate(*record->date()) : "");
        }
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("WeatherOverviewCellView: the times could not be written: ") + failure.what());
    }
    // No record carries a value for the start of the first interval.
    tt0_->setText(ForecastTexts::kMissing);
    for (std::size_t i = 0; i < kColumns; ++i) {
        // A short list hides the columns it has no record for.
        ranges_[i]->setHidden(!data_[i]);
        if (data_[i]) fillColumn(i, *data_[i]);
    }
    // The band runs from the start of the first interval to the end of the third; with fewer than
    // three records the end is passed as absent.
    setGradientBackgroundForStartDtg(startOf(*data_[0]), data_[2] ? data_[2]->date() : std::nullopt, *location);
    // Must follow the column loop, since the summary is put together from the label texts. It is
    // built only while VoiceOver is running.
    if (pf::ui::Device::currentDevice().isVoiceOverRunning()) fillAccessibility(*location);
}

void WeatherOverviewCellView::fillColumn(std::size_t column, const vbase::WSRange& record) {
    const int temperature = ForecastTexts::unit(vbase::kKeyTemperature);
    const int precipitation = ForecastTexts::unit(vbase::kKeyPrecipiration);
    // A record without a symbol code asks for -9999. If no image comes back, the view is cleared
    // below, so a reused cell does not keep its previous symbol.
    const auto image = cs_->symbolForCode(record.symbol() ? record.symbol()->integerValue() : -9999,
                                          symbols_[column]->bounds().size(), record.date());
    symbols_[column]->setImage(image ? std::make_shared<const pf::Image>(*image) : nullptr);
    tts_[column]->setText(MeteoMapping::formattedTempString(ForecastTexts::value(record.tt()), temperature, false));
    rrrs_[column]->setText(MeteoMapping::formattedPrecipitationString(ForecastTexts::value(record.rrr()), precipitation));
}

std::string WeatherOverviewCellView::weatherTextOf(const vbase::WSRange& record, const vbase::LocationResult& location) const {
    if (!record.n() || !record.ww() || !record.date()) return "";
    return MeteoMapping::stringForN(*record.n(), *record.ww(), ForecastTexts::language(), *record.date(), location).value_or("");
}

void WeatherOverviewCellView::fillAccessibility(const vbase::LocationResult& location) {
    setAccessibilityLabel(ForecastTexts::localized("Near-term-overview"));
    std::string value = ForecastTexts::localized("Near term outlook:");
    // The first interval is introduced as the current weather and needs no name for its part of
    // the day, so the loop below starts at 1.
    value += pf::format(ForecastTexts::localized("Currently %@, about %@ . Precipitation: %@."), weatherTextOf(*data_[0], location),
                        tts_[0]->text(), rrrs_[0]->text());
    for (std::size_t i = 1; i < kColumns; ++i) {
        // A column without a record is not read out.
        if (!data_[i] || !data_[i]->date()) continue;
        // The interval is named after the hour it ends: one ending at 12:00 is read as midday, one
        // ending at 18:00 as evening.
        const std::string part = descriptionForEndTime(localTimeIntervalEndHour(*data_[i]->date(), location));
        value += pf::format(ForecastTexts::localized("%@ %@ about %@ . Precipitation: %@."), part,
                            weatherTextOf(*data_[i], location), tts_[i]->text(), rrrs_[i]->text());
    }
    setAccessibilityValue(value);
}

void WeatherOverviewCellView::setGradientBackgroundForStartDtg(std::optional<pf::Date> start, std::optional<pf::Date> end,
                                                               const vbase::LocationResult& location) {
    // The layer is created on first use and kept, so repeated calls recolour the same layer
    // instead of stacking new ones. Its start and end points make the gradient run from left to
    // right, in the direction of the columns.
    if (!sunlightLayer_) {
        sunlightLayer_ = std::make_shared<pf::ui::GradientLayer>();
        sunlightLayer_->setFrame(background_->bounds());
        sunlightLayer_->setStartPoint({0, 0});
        sunlightLayer_->setEndPoint({1, 0});
        background_->layer().addSublayer(sunlightLayer_);
    }
    gradient_.apply(start, end, location, *sunlightLayer_);
}

}  // namespace app
