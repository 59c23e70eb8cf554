// The row builders of the chart screen: each puts its row's views into the scroll view and
// answers where the next row begins.
#include <algorithm>
#include <cmath>

#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/charts/ChartImages.h"
#include "Veltrano/shell/charts/HorizontalChartValueLabelView.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/interface/TextFitting.h"
#include "Veltrano/shell/interface/WindImages.h"
#include "Veltrano/wind/charts/screen/OVChartViewController.h"
#include "Veltrano/wind/charts/views/SunContainerView.h"
#include "Veltrano/wind/charts/views/SymbolContainerView.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "Veltrano/wind/graph/ChartTexts.h"
#include "Veltrano/wind/graph/HorizontalChartViewController.h"
#include "Veltrano/wind/graph/HorizontalGraphData.h"
#include "Veltrano/wind/graph/WindThemeChartDayItem.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/view/Screen.h"

namespace app {
namespace {

using vbase::MeteoMapping;

// Heights of the areas below or inside a row, in points. The sun strip holds four text lines, the
// last ending at 56 + 18 = 74, within its 79. The text limit caps a wrapped weather description.
constexpr double kStripHeight = 44;
constexpr double kSunStripHeight = 79;
constexpr double kWindItemHeight = 80;
constexpr double kMaxTextHeight = 460;

double valueOf(const std::optional<vbase::Number>& number) {
    return ForecastTexts::value(number);
}

// The unit is read from the user defaults at each call, so a changed setting takes effect at the
// next rebuild.
int unitOf(const char* key) {
    return static_cast<int>(pf::UserDefaults::standardUserDefaults().integerForKey(key));
}

// The day's amount with the night's; either one missing makes the sum missing, as a part of the
// day is no day's total.
double dayAmount(const vbase::WSDay& day) {
    // Each part is tested apart from the sum, because a sum can hide the mark of a missing value:
    // -9999 + 3 = -9996 would pass as a number.
    const double sum = valueOf(day.rrr()) + valueOf(day.rrr_n());
    return std::isfinite(sum) && valueOf(day.rrr()) > -9999 && valueOf(day.rrr_n()) > -9999 ? sum : -9999;
}

// A direction the arrow can show: none for a missing or unusable one.
std::optional<double> directionOf(const std::optional<vbase::Number>& number) {
    // Zero degrees is a real direction, so a missing one is told by an empty optional and not by a
    // number.
    const double degrees = valueOf(number);
    if (!std::isfinite(degrees) || degrees <= -9999) return std::nullopt;
    return degrees;
}

}  // namespace

// Applies the colours and shadow held by the screen. Strip and weather text labels get this at
// every rebuild, whereas the labels inside wind arrows and sun boxes get it when they are made.
void OVChartViewController::applyLabelStyle(pf::ui::Label& label) const {
    label.setBackgroundColor(backgroundColor_);
    label.setShadowColor(labelShadowColor_);
    label.setShadowOffset(labelShadowOffset_);
}

void OVChartViewController::styleStripLabel(pf::ui::Label& label, const pf::Color& colour) const {
    label.setTextColor(colour);
    label.setFont(pf::Font::systemFontOfSize(14));
    label.setMinimumScaleFactor(0.5);
    label.setTextAlignment(pf::TextAlignment::Center);
    label.setAdjustsFontSizeToFitWidth(true);
    applyLabelStyle(label);
}

// Labels are kept by day index and reused across rebuilds. Asking for day 3 when only day 0 exists
// appends labels for days 1, 2 and 3 and returns the last.
std::shared_ptr<pf::ui::Label> OVChartViewController::labelAt(Labels& labels, std::size_t day) {
    // A day that needed no label still holds its place, so label i stays day i's.
    while (labels.size() <= day) labels.push_back(std::make_shared<pf::ui::Label>());
    return labels[day];
}

// An unknown row name answers a static empty list, so the returned reference stays valid. A list
// can be shorter than the number of days, for example when the last days have no weather text.
const std::vector<std::shared_ptr<pf::ui::Label>>& OVChartViewController::labels(const std::string& row) const {
    static const Labels none;
    if (row == "tn") return tnLabels_;
    if (row == "tx") return txLabels_;
    if (row == "rrr") return rrrLabels_;
    if (row == "prrr") return prrrLabels_;
    if (row == "sun") return sunTimeLabels_;
    if (row == "sunrise") return sunRiseLabels_;
    if (row == "sunset") return sunSetLabels_;
    if (row == "uv") return uvLabels_;
    if (row == "weather") return weatherTextLabels_;
    return none;
}

// ---- Shared pieces ----

std::shared_ptr<pf::ui::View> OVChartViewController::createTitleLabelWithName(const std::string& name, Position at,
                                                                              const pf::Size& size) {
    // A tablet has no title band, so the result is null there; its left column carries the icon
    // and units instead.
    if (onTablet()) return nullptr;
    const double height = chartHeaderHeight_ - chartHeaderHeightPadding_;
    auto band = std::make_shared<pf::ui::View>(pf::Rect{0, at.y, size.width, height});
    band->setBackgroundColor(Colors::header());
    auto label = std::make_shared<pf::ui::Label>(pf::Rect{10, 0, size.width - 15, height});
    label->setAutoresizingMask(pf::ui::View::FlexibleWidth);
    label->setFont(pf::Font::systemFontOfSize(16));
    label->setTextColor(pf::Color::whiteColor());
    label->setBackgroundColor(pf::Color::clearColor());
    label->setShadowColor(labelShadowColor_);
    label->setShadowOffset(labelShadowOffset_);
    label->setMinimumScaleFactor(0.5);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setText(name);
    band->addSubview(label);
    addView(band);
    // The list holds a plain pointer and does not keep the band alive. It must not be used after
    // the band has been released.
    nonHorizontalScrollingViews_.push_back(band.get());
    return band;
}

std::shared_ptr<pf::ui::View> OVChartViewController::createTitleViewSymbol(const std::string& icon, const std::string& units1,
                                                                           const std::string& units2, Position at,
                                                                           const pf::Size& size) {
    // The column starts at the left edge and spans the whole height of the row. Its background is
    // three quarters opaque, so a chart scrolled beneath it remains faintly visible.
    auto column = std::make_shared<pf::ui::View>(pf::Rect{0, at.y, size.width, size.height});
    column->setBackgroundColor(backgroundColor_.colorWithAlphaComponent(0.75));
    addView(column);
    yAxisViews_.push_back(column.get());
    double y = 10;
    if (!icon.empty()) {
        auto image = std::make_shared<pf::ui::ImageView>(ChartImages::named(icon));
        // An icon without an image counts as 0 by 0, which leaves the first unit at y = 10. An
        // icon 24 wide in an offset of 40 is placed at x = 8.
        const pf::Size own = image->image() ? image->image()->size() : pf::Size{0, 0};
        image->setFrame({roundf((xChartOffset_ - own.width) / 2), 10, own.width, own.height});
        column->addSubview(image);
        y = 10 + own.height;
    }
    // Both unit labels share this style and differ in colour and height. The second sits 25 points
    // below the place of the first, even when the first is empty.
    const auto unitLabel = [&](const std::string& text, const pf::Color& colour, double top) {
        auto label = std::make_shared<pf::ui::Label>(pf::Rect{0, top, xChartOffset_, 25});
        label->setFont(pf::Font::systemFontOfSize(15));
        label->setTextColor(colour);
        label->setBackgroundColor(pf::Color::clearColor());
        label->setMinimumScaleFactor(0.5);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setShadowColor(labelShadowColor_);
        label->setShadowOffset(labelShadowOffset_);
        label->setText(text);
        column->addSubview(label);
    };
    if (!units1.empty()) unitLabel(units1, ovYellow_, y);
    if (!units2.empty()) unitLabel(units2, pf::Color::whiteColor(), y + 25);
    return column;
}

void OVChartViewController::createSeparatorViewAtPosition(Position at, double height) {
    // The line is one device pixel wide: a screen scale of 2 gives half a point.
    auto line = std::make_shared<pf::ui::View>(pf::Rect{at.x, at.y, 1 / pf::ui::Screen::mainScreen().scale(), height});
    line->setBackgroundColor(separatorColor_);
    addView(line);
}

// The usual height is that of a value strip less the header padding, which leaves a gap before the
// next row.
void OVChartViewController::createSeparatorViewAtPosition(Position at) {
    createSeparatorViewAtPosition(at, kStripHeight - chartHeaderHeightPadding_);
}

bool OVChartViewController::shouldEnableBackgroundDrawForChartAtPosition(Position at, const pf::Size&) const {
    // The chart's rectangle, in content coordinates, is compared with the scroll view's bounds.
    // Background drawing is turned on where the two do not overlap, so a chart in view is drawn
    // directly.
    const pf::Rect chart{at.x, at.y + chartHeaderHeight_, contentWidth(), chartHeight_};
    return !chart.intersects(chartScrollView_->bounds());
}

void OVChartViewController::addRowIcon(const std::string& icon, double rowY, double containerY, double containerHeight) {
    auto image = std::make_shared<pf::ui::ImageView>(ChartImages::named(icon));
    image->setAutoresizingMask(pf::ui::View::FlexibleHeight);
    image->setBackgroundColor(backgroundColor_.colorWithAlphaComponent(0.75));
    // Without a title band the tablet's icon starts at the top of the row and covers the header
    // height too. On a phone it starts below the band and leaves the header padding free at the
    // bottom.
    if (onTablet()) {
        image->setFrame({0, rowY, xDayOffset_, chartHeaderHeight_ + containerHeight});
        image->setContentMode(pf::ui::View::ContentMode::Center);
    } else {
        image->setFrame({0, containerY, xDayOffset_, containerHeight - chartHeaderHeightPadding_});
        image->setContentMode(pf::ui::View::ContentMode::ScaleAspectFit);
    }
    addView(image);
    yAxisViews_.push_back(image.get());
}

// ---- Chart rows ----

HorizontalChartViewController& OVChartViewController::chartRow(long long graphType, Position at, const pf::Size& size,
                                                                const Graph& graph, double stripHeight, const std::string& title,
                                                                const std::string& icon, const std::string& units1,
                                                                const std::string& units2,
                                                                const std::function<void(double stripTop)>& fillStrip) {
    // The slot points at the member that keeps this type's chart, so a chart created below is
    // stored there and found again at the next rebuild. Any type not listed shares the wind
    // chart's slot.
    std::shared_ptr<HorizontalChartViewController>* slot = nullptr;
    switch (graphType) {
    case HorizontalChartViewController::kTemperature: slot = &temperatureChart_; break;
    case HorizontalChartViewController::kPrecipitation: slot = &precChart_; break;
    case HorizontalChartViewController::kPressure: slot = &pressureChart_; break;
    case HorizontalChartViewController::kSunshine: slot = &sunChart_; break;
    case HorizontalChartViewController::kHumidity: slot = &humChart_; break;
    default: slot = &windChart_; break;
    }
    // The controller and its view are made once. Later rebuilds only hand the existing chart new
    // sizes, data and a new frame.
    if (!*slot) {
        *slot = std::make_shared<HorizontalChartViewController>(graphType);
        content().addSubview((*slot)->viewPtr());
    }
    auto& chart = **slot;
    // The wind chart follows the look at every rebuild, as the rest of the screen does.
    if (graphType == HorizontalChartViewController::kWind) chart.setIsWindThemeEnabled(isWindThemeMode_);
    chart.setColumnSize(static_cast<double>(columnWidth_));
    chart.setGraphHeight(chartHeight_);
    chart.setBackgroundRenderEnabled(shouldEnableBackgroundDrawForChartAtPosition(at, size));
    chart.setGraphdata(graph);
    // The chart begins one header height below the row's top, on a tablet as well, and is as wide
    // as the whole content, not just the visible part.
    chart.view().setFrame({at.x, at.y + chartHeaderHeight_, contentWidth(), chartHeight_});
    // The per-day values go in before the left column and the title band, so those stay above
    // them while the chart scrolls sideways.
    if (fillStrip) fillStrip(at.y + chartHeaderHeight_ + chartHeight_);

    // The tablet's column names the row by icon and units, while a phone leaves them out because
    // its title band says the same. The column covers header, chart and value strip.
    const bool tablet = onTablet();
    auto column = createTitleViewSymbol(tablet ? icon : "", tablet ? units1 : "", tablet ? units2 : "", at,
                                        {xDayOffset_, chartHeaderHeight_ + chartHeight_ + stripHeight});
    // The chart's value axis is moved out of its current parent into the left column. This is
    // repeated at every rebuild, since the column is made anew each time and the axis would
    // otherwise stay with the old one.
    if (const auto& axis = chart.leftLabels()) {
        const pf::Size own = axis->frame().size();
        axis->removeFromSuperview();
        axis->setFrame({xChartOffset_, chartHeaderHeight_, own.width, own.height});
        column->addSubview(axis);
    }
    // Added last, so the title band lies over the row's other views.
    createTitleLabelWithName(title, at, size);
    return chart;
}

OVChartViewController::Position OVChartViewController::addTemperatureChartAtPosition(Position at, const pf::Size& size,
                                                                                      const Days& days, const Graph& graph) {
    const int unit = unitOf(vbase::kKeyTemperature);
    const std::string unitName = MeteoMapping::tempUnitForUnit(unit);
    // The minimum takes the first half of the column and the maximum takes the column less that
    // half, so the two widths add up to the column whatever the halving drops.
    const double h = static_cast<double>(columnWidth_ / 2);
    // The lambda captures local values by reference. That holds because chartRow calls it before
    // returning and does not keep it.
    const auto strip = [&](double top) {
        for (std::size_t i = 0; i < days.size(); ++i) {
            const double x = dayX(i);
            if (!onTablet()) createSeparatorViewAtPosition({x, top});
            const auto style = [&](pf::ui::Label& label, const pf::Color& colour, const std::optional<vbase::Number>& value) {
                // A missing temperature is passed on as -9999, the mark used for missing numbers
                // throughout these rows, so the formatter decides how it reads.
                label.setText(MeteoMapping::formattedTempString(value.value_or(vbase::Number(-9999)), unit));
                styleStripLabel(label, colour);
            };
            auto tn = labelAt(tnLabels_, i);
            tn->setFrame({x + 1, top, h, kStripHeight});
            style(*tn, pf::Color::whiteColor(), days[i]->tn());
            addView(tn);
            auto tx = labelAt(txLabels_, i);
            tx->setFrame({x + h + 1, top, static_cast<double>(columnWidth_) - h, kStripHeight});
            style(*tx, ovYellow_, days[i]->tx());
            addView(tx);
        }
    };
    chartRow(HorizontalChartViewController::kTemperature, at, size, graph, kStripHeight,
             pf::format(ChartTexts::localized("Temperature in %@"), unitName), "ic_temp", unitName, "", strip);
    // The next row starts below the header, the chart and the value strip. The sum must match the
    // strip height given to chartRow, or the left column and the next row would overlap or leave a
    // gap.
    return {at.x, at.y + chartHeaderHeight_ + chartHeight_ + kStripHeight};
}

OVChartViewController::Position OVChartViewController::addPrecChartAtPosition(Position at, const pf::Size& size,
                                                                               const Days& days, const Graph& graph) {
    const int unit = unitOf(vbase::kKeyPrecipiration);
    const std::string unitName = MeteoMapping::precipitationUnitForUnit(unit);
    // The amount gets 59 percent of the column and the probability the rest: a column of 100
    // splits into 59 and 41.
    const double w = roundf(static_cast<double>(columnWidth_) * 0.59);
    const auto strip = [&](double top) {
        for (std::size_t i = 0; i < days.size(); ++i) {
            const double x = dayX(i);
            if (!onTablet()) createSeparatorViewAtPosition({x, top});
            auto rrr = labelAt(rrrLabels_, i);
            rrr->setFrame({x + 1, top, w, kStripHeight});
            // The label shows day and night together. If either part is missing, dayAmount hands
            // the formatter -9999 instead of half a total.
            rrr->setText(MeteoMapping::formattedPrecipitationString(vbase::Number(dayAmount(*days[i])), unit));
            styleStripLabel(*rrr, ovTurquoise_);
            addView(rrr);
            auto prrr = labelAt(prrrLabels_, i);
            prrr->setFrame({x + w + 1, top, static_cast<double>(columnWidth_) - w, kStripHeight});
            prrr->setText(days[i]->formattedPrrr());
            styleStripLabel(*prrr, ovBlue_);
            addView(prrr);
        }
    };
    // The doubled percent sign comes out as a single one because this title goes through format.
    // The humidity title is used unformatted and so has just one.
    chartRow(HorizontalChartViewController::kPrecipitation, at, size, graph, kStripHeight,
             pf::format(ChartTexts::localized("Precipitation amount in %@; probability in %%"), unitName), "ic_cloud-rain",
             unitName, ChartTexts::localized("%"), strip);
    return {at.x, at.y + chartHeaderHeight_ + chartHeight_ + kStripHeight};
}

OVChartViewController::Position OVChartViewController::addWindChartAtPosition(Position at, const pf::Size& size, const Days& days,
                                                                              const Graph& graph) {
    const std::string unitName = MeteoMapping::windUnitForUnit(unitOf(vbase::kKeyWind));
    // Strips made for the other look are never reused.
    if (windViewsForWindTheme_ != isWindThemeMode_) {
        // Both looks keep their views in the same list but with different types: a wind arrow for
        // each day, or a plain view holding four arrows. Without the clearing, the standard
        // strip's cast would give null for a view of the other kind. It has to happen before
        // chartRow, which fills the strip.
        windViews_.clear();
        windViewsForWindTheme_ = isWindThemeMode_;
    }
    const auto strip = [&](double top) {
        if (isWindThemeMode_) addWindThemeStrip(top, days);
        else addStandardWindStrip(top, days);
    };
    chartRow(HorizontalChartViewController::kWind, at, size, graph, kStripHeight,
             pf::format(ChartTexts::localized("Wind in %@"), unitName), "ic_wind", unitName, "", strip);
    // The themed row is as high as its square arrows, a quarter of the column width: 25 for a
    // column of 100. The standard row uses the common strip height.
    const double below = isWindThemeMode_ ? static_cast<double>(columnWidth_ / 4) : kStripHeight;
    return {at.x, at.y + chartHeaderHeight_ + chartHeight_ + below};
}

void OVChartViewController::addStandardWindStrip(double top, const Days& days) {
    const pf::Font font = pf::Font::systemFontOfSize(14);
    // Widths come from sample text in the label font, so they are the same for each day whatever
    // its speeds. If the two letters measure 18, the arrow view is 18 + 34 = 52 wide.
    const double a0 = roundf(TextFitting::sizeOfText("XX", font).width + 34);
    const double g = roundf(TextFitting::sizeOfText("XXX", font).width);
    const double cw = static_cast<double>(columnWidth_);
    for (std::size_t i = 0; i < days.size(); ++i) {
        // The view is centred in its column, and columns lie one point further apart than they are
        // wide, to leave room for the separator. With a column of 100 and a view of 52, day 2
        // starts at the day offset + 24 + 202.
        const pf::Rect frame{xDayOffset_ + roundf((cw - a0) / 2) + static_cast<double>(i) * (cw + 1), top, a0, kStripHeight};
        std::shared_ptr<OVWindArrow> arrow;
        // An existing arrow gets a new frame and new values, while its images, fonts and colours
        // stay as they were set when it was made.
        if (i < windViews_.size()) {
            arrow = std::dynamic_pointer_cast<OVWindArrow>(windViews_[i]);
            arrow->setFrame(frame);
        } else {
            arrow = std::make_shared<OVWindArrow>(frame);
            arrow->setBackgroundColor(backgroundColor_);
            // The circle and the arrow share one square of up to 34 points. The two speed labels
            // beside it are 17 high each, at 5 and 22, and so cover the same height.
            const double a = std::min(a0, 34.0);
            arrow->windBg()->setFrame({0, 5, a, 34});
            arrow->windBg()->setImage(WindImages::named(WindImages::kCircle));
            arrow->windPfeil()->setFrame({0, 5, a, 34});
            arrow->windPfeil()->setImage(WindImages::named(WindImages::kArrow));
            for (auto* label : {arrow->windSpeedLabel(), arrow->windSpeedMaxLabel()}) {
                label->setFont(font);
                label->setAdjustsFontSizeToFitWidth(true);
                applyLabelStyle(*label);
            }
            arrow->windSpeedLabel()->setFrame({a + 3, 5, g, 17});
            arrow->windSpeedLabel()->setTextColor(ovBlue_);
            arrow->windSpeedMaxLabel()->setFrame({a + 3, 22, g, 17});
            arrow->windSpeedMaxLabel()->setTextColor(pf::Color::whiteColor());
            windViews_.push_back(arrow);
        }
        // Values are written for reused and new arrows alike, otherwise a reused one would keep
        // showing the former location's wind.
        arrow->setWindSpeed(days[i]->formattedSimpleWindSpeed());
        arrow->setWindSpeedMax(days[i]->formattedSimpleWindMaxSpeed());
        arrow->setDirection(directionOf(days[i]->dd()));
        addView(arrow);
        if (!onTablet()) createSeparatorViewAtPosition({dayX(i), top});
    }
}

void OVChartViewController::addWindThemeStrip(double top, const Days& days) {
    const double cw = static_cast<double>(columnWidth_);
    // A quarter of the column for each of the four arrows, which stand for the hours 0, 6, 12 and
    // 18.
    const double q = static_cast<double>(columnWidth_ / 4);
    const auto zone = ForecastTexts::zoneOf(*currentLocation_).value_or(pf::TimeZone::defaultTimeZone());
    // The calendar runs in the location's zone, so the hour compared below is the local clock hour
    // and not the device's.
    pf::Calendar calendar(zone);
    auto& weather = weatherService();
    for (std::size_t i = 0; i < days.size(); ++i) {
        std::shared_ptr<pf::ui::View> strip;
        if (i < windViews_.size()) {
            strip = windViews_[i];
        } else {
            strip = std::make_shared<pf::ui::View>();
            strip->setBackgroundColor(backgroundColor_);
            for (int k = 0; k < 4; ++k) {
                auto arrow = std::make_shared<OVWindArrow>(pf::Rect{k * q, 0, q, q});
                // Speeds and circle are hidden, which leaves the turning arrow as the sole visible
                // part.
                arrow->windSpeedLabel()->setHidden(true);
                arrow->windSpeedMaxLabel()->setHidden(true);
                arrow->windBg()->setHidden(true);
                arrow->windPfeil()->setImage(WindImages::named(WindImages::kArrow));
                strip->addSubview(arrow);
            }
            windViews_.push_back(strip);
        }
        strip->setFrame({dayX(i), top, cw, kStripHeight});
        const auto& record = *days[i];
        // These are the fallbacks for hours without a record: the night's direction for 0 and 6
        // o'clock, the day's direction for 12 and 18.
        std::array<std::optional<double>, 4> directions{directionOf(record.dd_n()), directionOf(record.dd_n()),
                                                        directionOf(record.dd()), directionOf(record.dd())};
        if (const auto date = record.date()) {
            // The location's own day: from its local midnight, hours counted in its zone.
            const pf::Date midnight = date->dateByAddingTimeInterval(-zone.secondsFromGMT(*date));
            // In a zone two hours ahead of UTC, a date of 00:00 UTC becomes 22:00 UTC the evening
            // before, which is local midnight. The range covers the 86400 seconds from there.
            const auto hours = weather.weatherDataHoursForRange({midnight, midnight.dateByAddingTimeInterval(86400)}, currentLocation_);
            for (int k = 0; k < 4; ++k) {
                for (const auto& hour : hours) {
                    // A record without a date, or without an hour component, cannot match, since
                    // -1 differs from 0, 6, 12 and 18. The first match in the list wins, and its
                    // direction replaces the fallback even when it is unusable, in which case the
                    // arrow has none.
                    if (!hour->date() || calendar.components(*hour->date()).hour.value_or(-1) != 6 * k) continue;
                    directions[static_cast<std::size_t>(k)] = directionOf(hour->dd());
                    break;
                }
            }
        }
        for (std::size_t k = 0; k < 4 && k < strip->subviews().size(); ++k) {
            auto* arrow = dynamic_cast<OVWindArrow*>(strip->subviews()[k].get());
            if (!arrow) continue;
            // Frames are set again for reused strips too, because the column width may have
            // changed since the arrows were made.
            arrow->setFrame({static_cast<double>(k) * q, 0, q, q});
            arrow->windPfeil()->setFrame({3, 3, q - 6, q - 6});
            arrow->setDirection(directions[k]);
        }
        // The strip is put back at every rebuild, whether new or reused.
        addView(strip);
        if (!onTablet()) createSeparatorViewAtPosition({dayX(i), top});
    }
}

OVChartViewController::Position OVChartViewController::addPressureChartAtPosition(Position at, const pf::Size& size,
                                                                                   const Days&, const Graph& graph) {
    // Pressure has no values per day, so no strip filler is passed. Just the header padding
    // separates the chart from the next row, and the returned position counts the same padding.
    const std::string unitName = MeteoMapping::pressureUnitForUnit(unitOf(vbase::kKeyPressure));
    chartRow(HorizontalChartViewController::kPressure, at, size, graph, chartHeaderHeightPadding_,
             pf::format(ChartTexts::localized("Pressure in %@"), unitName), "ic_pressure", unitName, "", nullptr);
    return {at.x, at.y + chartHeaderHeight_ + chartHeight_ + chartHeaderHeightPadding_};
}

OVChartViewController::Position OVChartViewController::addHumidityChartAtPosition(Position at, const pf::Size& size,
                                                                                   const Days&, const Graph& graph) {
    // Laid out like the pressure row: no strip below the chart, only the padding.
    chartRow(HorizontalChartViewController::kHumidity, at, size, graph, chartHeaderHeightPadding_,
             ChartTexts::localized("Rel. humidity in %"), "ic_humidity", ChartTexts::localized("%"), "", nullptr);
    return {at.x, at.y + chartHeaderHeight_ + chartHeight_ + chartHeaderHeightPadding_};
}

OVChartViewController::Position OVChartViewController::addSunChartAtPosition(Position at, const pf::Size& size, const Days& days,
                                                                              const Graph& graph) {
    // The sun strip is taller than the others, so the separator is given its own height instead of
    // the usual one.
    const auto strip = [&](double top) {
        for (std::size_t i = 0; i < days.size(); ++i) {
            if (!onTablet()) createSeparatorViewAtPosition({dayX(i), top}, kSunStripHeight - chartHeaderHeightPadding_);
            addSunBox(i, top, *days[i]);
        }
    };
    chartRow(HorizontalChartViewController::kSunshine, at, size, graph, kSunStripHeight,
             ChartTexts::localized("Sunshine duration in min."), "ic_sun", ChartTexts::localized("min"), "", strip);
    return {at.x, at.y + chartHeaderHeight_ + chartHeight_ + kSunStripHeight};
}

void OVChartViewController::addSunBox(std::size_t day, double top, const vbase::WSDay& record) {
    const double cw = static_cast<double>(columnWidth_);
    // One point at the left edge of the column is left for the separator, and the width is reduced
    // by the same point.
    const pf::Rect frame{dayX(day) + 1, top, cw - 1, kSunStripHeight};
    std::shared_ptr<SunContainerView> box;
    // The static cast is unchecked and relies on the list holding nothing but SunContainerView
    // objects, which is what is stored at the end of the block below.
    if (day < sunContainers_.size()) box = std::static_pointer_cast<SunContainerView>(sunContainers_[day]);
    if (!box) {
        box = std::make_shared<SunContainerView>(frame);
        box->setBackgroundColor(backgroundColor_);
        // Reuses the day's image view or appends a new one. Appending puts it at the right index
        // only if days are filled in order from 0, as addSunChartAtPosition does.
        const auto icon = [&](auto& views, const char* name, double y) {
            std::shared_ptr<pf::ui::ImageView> view;
            if (day < views.size()) view = views[day];
            else views.push_back(view = std::make_shared<pf::ui::ImageView>(ChartImages::named(name)));
            view->setFrame({5, y, 10, 10});
            box->addSubview(view);
            return view;
        };
        box->sunShineIcon = icon(sunIconViews_, "ic_sunshine", 5);
        box->sunRiseIcon = icon(sunRiseIconViews_, "ic_sunrise", 26);
        box->sunSetIcon = icon(sunSetIconViews_, "ic_sunset", 42);
        // The labels come from the lists that labels() answers by row name, so the box and those
        // lists share the same objects. Lines are 18 high and start at 2, 20, 38 and 56.
        const auto text = [&](Labels& labels, double y, const pf::Color& colour) {
            auto label = labelAt(labels, day);
            label->setFrame({15, y, cw - 15, 18});
            label->setAutoresizingMask(pf::ui::View::FlexibleWidth);
            label->setTextAlignment(pf::TextAlignment::Center);
            label->setFont(pf::Font::systemFontOfSize(13));
            label->setTextColor(colour);
            applyLabelStyle(*label);
            box->addSubview(label);
            return label;
        };
        box->sunLabel = text(sunTimeLabels_, 2, ovYellow_);
        box->sunRiseLabel = text(sunRiseLabels_, 20, pf::Color::whiteColor());
        box->sunSetLabel = text(sunSetLabels_, 38, pf::Color::whiteColor());
        box->uvLabel = text(uvLabels_, 56, pf::Color::whiteColor());
        box->uvLabel->setMinimumScaleFactor(0.5);
        box->uvLabel->setAdjustsFontSizeToFitWidth(true);
        // The fourth line is marked by a short caption in place of an image; its text is set
        // further down at every rebuild.
        auto uv = std::make_shared<pf::ui::Label>(pf::Rect{3, 56, 15, 18});
        uv->setTextColor(ovYellow_);
        uv->setFont(pf::Font::systemFontOfSize(11));
        uv->setMinimumScaleFactor(0.5);
        uv->setTextAlignment(pf::TextAlignment::Center);
        uv->setAdjustsFontSizeToFitWidth(true);
        applyLabelStyle(*uv);
        box->addSubview(uv);
        box->uvIcon = uv;
        if (day < sunContainers_.size()) sunContainers_[day] = box;
        else sunContainers_.push_back(box);
    }
    // From here on the work is done for new and reused boxes alike: frame, texts and times all
    // depend on the current width, location and day.
    box->setFrame(frame);

    box->sunLabel->setText(record.formattedSun());
    const auto zone = ForecastTexts::zoneOf(*currentLocation_).value_or(pf::TimeZone::defaultTimeZone());
    // The formatter is made once and kept, but its zone is set each time because the location can
    // change between rebuilds.
    if (!dfTime_) {
        dfTime_ = std::make_unique<pf::DateFormatter>();
        dfTime_->setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    }
    dfTime_->setTimeZone(zone);
    const double lon = valueOf(currentLocation_->longitude());
    const double lat = valueOf(currentLocation_->latitude());
    // Type 0 fills the sunrise label and type 1 the sunset label. A missing date, an exception, an
    // empty time or an empty text all end in the missing mark, so a reused label cannot go on
    // showing an earlier time.
    const auto sunText = [&](int type) -> std::string {
        const auto date = record.date();
        if (!date) return ForecastTexts::kMissing;
        // The local date's sun: its midnight in the location's zone, not the evening before.
        const pf::Date local = date->dateByAddingTimeInterval(-zone.secondsFromGMT(*date));
        std::optional<pf::Date> time;
        try {
            time = sunCalc_->sunTimesforDate(local, lon, lat, type, 0, zone);
        } catch (const std::exception&) {
            // The sun neither rises nor sets there that day.
            return ForecastTexts::kMissing;
        }
        if (!time) return ForecastTexts::kMissing;
        const std::string text = dfTime_->stringFromDate(*time);
        return text.empty() ? std::string(ForecastTexts::kMissing) : text;
    };
    box->sunRiseLabel->setText(sunText(0));
    box->sunSetLabel->setText(sunText(1));
    const double uvi = valueOf(record.uvi());
    const double uvic = valueOf(record.uvic());
    // The value is clamped before the cast, since converting a double outside the range of int is
    // undefined in C++. A value that is not finite becomes -1 and so falls under the missing case.
    const int uviWhole = std::isfinite(uvi) ? static_cast<int>(std::clamp(uvi, -1e6, 1e6)) : -1;
    const int uvicWhole = std::isfinite(uvic) ? static_cast<int>(std::clamp(uvic, -1e6, 1e6)) : -1;
    // Fractions are cut off, not rounded. An index of 7.8 with a second value of 5.2 reads 5-7,
    // one of 7.8 with 7.1 reads 7, and 0.6 becomes 0 and shows the missing mark.
    if (uviWhole < 1) box->uvLabel->setText(ForecastTexts::kMissing);
    else if (uvicWhole >= 1 && uvicWhole != uviWhole) box->uvLabel->setText(pf::format("%d-%d", uvicWhole, uviWhole));
    else box->uvLabel->setText(pf::format("%d", uviWhole));
    box->uvIcon->setText(ChartTexts::localized("UV"));
    addView(box);
}

// ---- Weather symbols ----

OVChartViewController::Position OVChartViewController::addSymbolsAtPosition(Position at, const pf::Size& size, const Days& days) {
    createTitleLabelWithName(ChartTexts::localized("Weather"), at, size);
    // The container is made anew at each rebuild while the symbols and labels inside it are
    // reused. Taking the old one out first removes its separators too and avoids two containers on
    // top of each other.
    if (symbolContainer_) symbolContainer_->removeFromSuperview();
    // The height given here is provisional; the final one is known only after all texts have been
    // measured.
    symbolContainer_ = std::make_shared<pf::ui::View>(pf::Rect{0, at.y + chartHeaderHeight_, xDayOffset_, chartHeight_});
    symbolContainer_->setBackgroundColor(backgroundColor_.colorWithAlphaComponent(0.75));
    addView(symbolContainer_);
    const double cw = static_cast<double>(columnWidth_);
    // A phone's symbol is 60 points, or the column less 4 where that is smaller: a column of 50
    // gives 46. A tablet uses the height of a chart with its header and padding under the same
    // limit.
    const double s = std::min(onTablet() ? chartHeight_ + chartHeaderHeight_ + chartHeaderHeightPadding_ : 60.0, cw - 4);
    const std::string language = ForecastTexts::language();
    const auto zone = ForecastTexts::zoneOf(*currentLocation_).value_or(pf::TimeZone::defaultTimeZone());
    const double lon = valueOf(currentLocation_->longitude());
    const double lat = valueOf(currentLocation_->latitude());
    const double scale = pf::ui::Screen::mainScreen().scale();
    double highest = 0;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const auto& record = *days[i];
        // Left edge of the day's column, one point more than the width apart: with columns of 100,
        // day 2 lies 202 beyond the day offset.
        const double c = roundf(xDayOffset_ + static_cast<double>(i) * (cw + 1));
        if (!onTablet()) {
            auto line = std::make_shared<pf::ui::View>(
                pf::Rect{c, 0, 1 / scale, symbolContainer_->bounds().height - chartHeaderHeightPadding_});
            line->setBackgroundColor(separatorColor_);
            // The line is cut to the provisional height, and the flexible height lets it follow
            // when the container gets its final one.
            line->setAutoresizingMask(pf::ui::View::FlexibleHeight);
            symbolContainer_->addSubview(line);
        }
        // A record without a date counts as 1970-01-01, so the calculations below still have a
        // date to work on; a missing symbol becomes the code -9999.
        const auto date = record.date().value_or(pf::Date(0));
        const auto code = record.symbol() ? record.symbol()->integerValue() : -9999;
        // The symbol is asked for 43200 seconds, twelve hours, after the record's date, which is
        // the middle of that day.
        const auto image = cs_->symbolForCode(code, {s, s}, date.dateByAddingTimeInterval(43200));
        std::shared_ptr<SymbolContainerView> symbol;
        if (i < symbolContainers_.size()) {
            symbol = symbolContainers_[i];
        } else {
            symbol = std::make_shared<SymbolContainerView>();
            symbol->setBackgroundColor(backgroundColor_);
            symbolContainers_.push_back(symbol);
        }
        // The symbol is centred in its column: with a column of 100 and a symbol of 60 it starts
        // 22 points after the column's edge.
        symbol->setFrame({roundf(c + 2 + (cw - s) / 2), 0, s, s});
        // A null image is set on purpose when no symbol is found, so that a reused view loses the
        // picture of the previous build.
        symbol->symbolView()->setImage(image ? std::make_shared<const pf::Image>(*image) : nullptr);
        symbol->symbolView()->setFrame({0, 0, s, s});
        const double w = symbol->bounds().width;
        symbol->alertView()->setFrame(onTablet() ? pf::Rect{w - 27, 5, 25, 25} : pf::Rect{w - 22, 5, 20, 20});
        // The badge is decided by the column's index, not by the record's date.
        setAlertBadge(*symbol, i);
        symbolContainer_->addSubview(symbol);

        // Here the zone's offset is taken off, so the test falls on local noon: two hours ahead of
        // UTC that is 10:00 UTC. The result picks between the day and night wording.
        const bool daylight = sunCalc_->isDayLightAtDate(date.dateByAddingTimeInterval(43200 - zone.secondsFromGMT(date)), lon, lat, zone);
        const auto text = MeteoMapping::stringForN(record.n().value_or(vbase::Number(-9999)), record.ww().value_or(vbase::Number(-9999)),
                                                   language, daylight);
        // A day without text adds no label. One left from an earlier build does not show either,
        // as it stays behind in the container that was removed.
        if (!text || text->empty()) continue;
        auto label = labelAt(weatherTextLabels_, i);
        label->setNumberOfLines(0);
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setFont(scale > 1 ? pf::Font::systemFontOfSize(11) : pf::Font::boldSystemFontOfSize(11));
        label->setTextColor(pf::Color::whiteColor());
        applyLabelStyle(*label);
        label->setText(MeteoMapping::capitalizeFirst(text).value_or(""));
        // The text wraps within the column less 4 points, and its height is limited to 460 so that
        // one long description cannot stretch the row without end.
        const double f = std::min(label->sizeThatFits({cw - 4, kMaxTextHeight}).height, kMaxTextHeight);
        label->setFrame({c + 4, s, cw - 4, f});
        symbolContainer_->addSubview(label);
        highest = std::max(highest, roundf(f));
    }
    pf::Rect frame = symbolContainer_->frame();
    // The tallest text sets the height for the whole row. Symbols of 60 with a tallest text of 40
    // give 100 plus the header padding.
    frame.height = s + highest + chartHeaderHeightPadding_;
    symbolContainer_->setFrame(frame);
    // The icon is added after the final height is known, because it spans the container, and after
    // the symbols, so it lies above them when they scroll sideways.
    addRowIcon("ic_weather", at.y, frame.y, frame.height);
    return {at.x, at.y + chartHeaderHeight_ + frame.height};
}

void OVChartViewController::setAlertBadge(SymbolContainerView& view, std::size_t day) {
    if (!currentLocation_) return;
    const auto zone = ForecastTexts::zoneOf(*currentLocation_).value_or(pf::TimeZone::defaultTimeZone());
    const int from = static_cast<int>(day);
    // Index 2 asks for the warnings from day 2 up to day 3 in the location's zone. The columns
    // therefore have to start on the same day that the range counts from.
    const auto range = vbase::OVTimeRange::timeRangeFromDay(from, from + 1, zone);
    const pf::Array warnings = vbase::OVAlertService::alertsForRange(range, alerts_);
    if (warnings.empty()) {
        // Symbol views are reused, so a day without warnings must have its badge cleared, or an
        // old one would remain.
        view.alertView()->setImage(nullptr);
        return;
    }
    // The most severe of the day's warnings chooses the image by its name: a severity of 3 asks
    // for ic_warn-lev3.
    view.alertView()->setImage(ForecastImages::named(pf::format("ic_warn-lev%@", StepRules::highestSeverity(warnings))));
}

// ---- Wind overview ----

OVChartViewController::Position OVChartViewController::addWindDayItemsAtPosition(Position at, const pf::Size& size,
                                                                                 const Days& days) {
    createTitleLabelWithName(ChartTexts::localized("Wind"), at, size);
    const double cw = static_cast<double>(columnWidth_);
    // Items fill the tablet's column up to 4 points and are 60 wide on a phone, where they are
    // centred in the column.
    const double w = onTablet() ? cw - 4 : 60;
    // As in the weather row, the container is replaced while its day items are kept for reuse.
    if (windDayItemContainer_) windDayItemContainer_->removeFromSuperview();
    windDayItemContainer_ = std::make_shared<pf::ui::View>(
        pf::Rect{0, at.y + chartHeaderHeight_, w * static_cast<double>(days.size()), kWindItemHeight});
    addView(windDayItemContainer_);
    const int unit = unitOf(vbase::kKeyWind);
    // The missing mark is tested in knots, before the conversion to the user's unit could turn it
    // into another number.
    const auto speedText = [unit](double knots) -> std::string {
        if (!std::isfinite(knots) || knots <= -9999) return ForecastTexts::kMissing;
        return pf::format("%0.0f", MeteoMapping::mapKnotsToUnit(unit, knots));
    };
    for (std::size_t i = 0; i < days.size(); ++i) {
        const double c = roundf(xDayOffset_ + static_cast<double>(i) * (cw + 1));
        std::shared_ptr<WindThemeChartDayItem> item;
        if (i < windDayItemContainers_.size()) {
            item = std::static_pointer_cast<WindThemeChartDayItem>(windDayItemContainers_[i]);
        } else {
            item = WindThemeChartDayItem::create();
            if (!item) continue;
            item->setBackgroundColor(backgroundColor_);
            windDayItemContainers_.push_back(item);
        }
        // An item that already has a height keeps it, and one without gets the row's 80 points.
        // With a column of 100 and an item of 60, it starts at the column's edge + 22.
        item->setFrame({roundf(c + 2 + (cw - w) / 2), 0, w, item->frame().height > 0 ? item->frame().height : kWindItemHeight});
        windDayItemContainer_->addSubview(item);
        // The day is represented by one chosen hour, looked up by the column's index. If there is
        // none, the arrow gets no direction and both speeds are taken as 0.
        const auto top = WindThemeHelpers::findTopHourForDayIndex(static_cast<int>(i), currentLocation_, &weatherService());
        const double dd = top ? valueOf(top->dd()) : -9999;
        const double ff = top ? valueOf(top->ff()) : 0;
        const double ffg = top ? valueOf(top->ffg()) : 0;
        if (auto* arrow = item->windpfeil()) {
            arrow->setDirection(top ? directionOf(top->dd()) : std::nullopt);
            arrow->setNumSpeed(ff);
            arrow->setNumSpeedMax(ffg);
        }
        item->ffLabel()->setText(speedText(ff));
        item->ffgLabel()->setText(speedText(ffg));
        // Makes an int from a double: the clamp to a thousand million keeps the cast within range,
        // and a value that is not finite becomes -9999.
        const auto whole = [](double value) {
            return std::isfinite(value) ? static_cast<int>(std::clamp(value, -1e9, 1e9)) : -9999;
        };
        item->dirLabel()->setText(MeteoMapping::windStringForSector(MeteoMapping::mapWindToSectorWithDir(whole(dd), whole(ff))));
        if (!onTablet()) {
            auto line = std::make_shared<pf::ui::View>(pf::Rect{c, 0, 1, kWindItemHeight - chartHeaderHeightPadding_});
            line->setBackgroundColor(separatorColor_);
            line->setAutoresizingMask(pf::ui::View::FlexibleHeight);
            windDayItemContainer_->addSubview(line);
        }
    }
    // Added after the day items, so the icon stays above them while they scroll sideways.
    addRowIcon("ic_wind", at.y, at.y + chartHeaderHeight_, kWindItemHeight);
    return {at.x, at.y + chartHeaderHeight_ + kWindItemHeight};
}

}  // namespace app
