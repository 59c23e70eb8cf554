/*
 * Builds the view tree of a medium widget: a header above a row that starts with the current
 * temperature and goes on with the caller's columns, all over a gradient. The columns are put
 * together beforehand from the other helpers, which stack translucent bars behind an icon, a
 * temperature or a label. Model values hold either a measurement on the left or a symbol on the
 * right; the temperature helpers print the symbol when there is no measurement, and the icon
 * helper switches to the placeholder icon.
 */
#include "SkyglassWidgetExtension/presentation/views/MediumLayout.h"

#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "SkyglassWidgetExtension/presentation/resources/WidgetResources.h"
#include "SkyglassWidgetExtension/presentation/views/LayoutFunctions.h"
#include "SkyglassWidgetExtension/presentation/views/WeatherIcon.h"

namespace widget {

namespace {

constexpr double kCurrentValueSize = 40;
constexpr double kCurrentUnitSize = 15;
constexpr double kCurrentUnitTop = 6;
constexpr double kCurrentSpacing = 2;

pf::Color white() { return pf::Color(1, 1, 1, 1); }

// The width is left open so that the surrounding layout decides it; only the height is fixed by
// the caller.
pf::ViewPtr bar(std::optional<double> height) {
    auto shape = pf::View::roundedRectangle(MediumLayout::kBarCorner, MediumLayout::kBarCorner);
    shape->blendMode(pf::GraphicsContext::BlendMode::SoftLight).opacity(MediumLayout::kBarOpacity);
    return pf::View::frame(shape, std::nullopt, height);
}

}  // namespace

pf::ViewPtr MediumLayout::root(pf::ViewPtr header, std::optional<Now> now, std::vector<pf::ViewPtr> columns) {
    auto paddedHeader =
        pf::View::padding(pf::View::padding(std::move(header), pf::EdgeSet::onlyLeading(), kHeaderLeading),
                          pf::EdgeSet::onlyTop(), kHeaderTop);
    // The current block's width depends on the size handed to this closure. It captures copies
    // because root() may have returned by the time it runs, and it copies the columns into the row
    // instead of moving them, so it can run again.
    auto geometry = pf::View::geometry([now, columns](pf::Size size) {
        std::vector<pf::ViewPtr> current;
        // Without current conditions the block stays empty but still gets its third of the width,
        // so the columns keep their position.
        if (now) {
            current = {pf::View::hstack(pf::VerticalAlignment::top, kCurrentSpacing, {currentTemperatureView(*now)}),
                       pf::View::spacer()};
        }
        std::vector<pf::ViewPtr> row{
            pf::View::frame(pf::View::vstack(pf::HorizontalAlignment::leading, std::nullopt, std::move(current)),
                            size.width / 3, std::nullopt)};
        row.insert(row.end(), columns.begin(), columns.end());
        return pf::View::hstack(pf::VerticalAlignment::top, std::nullopt, std::move(row));
    });
    auto content = pf::View::padding(pf::View::padding(geometry, pf::EdgeSet{true, false, true, true}),
                                     pf::EdgeSet::onlyLeading(), kContentLeading);
    auto stack = pf::View::vstack(pf::HorizontalAlignment::leading, 0, {paddedHeader, content});
    const pf::AssetCatalog& assets = WidgetResources::assets();
    // A colour missing from the asset catalog becomes clear, so the gradient can still be built.
    stack->foregroundColor(white()).background(pf::View::linearGradient(
        {assets.color(kTopColor).value_or(pf::Color::clearColor()),
         assets.color(kBottomColor).value_or(pf::Color::clearColor())}));
    return stack;
}

pf::ViewPtr MediumLayout::currentTemperatureView(const Now& now) {
    const auto value = now.airTemperature.left();
    // An empty left side means the right side holds the symbol, so it can be followed here; the
    // same holds in temperature().
    if (!value) return pf::View::text(now.airTemperature.right()->rawValue());
    auto number = pf::View::text(LayoutFunctions::temperatureNumber(*value));
    number->font(pf::FontSpec::system(kCurrentValueSize, true)).foregroundColor(white());
    auto unit = pf::View::text(value->unit().symbol());
    unit->font(pf::FontSpec::system(kCurrentUnitSize)).foregroundColor(white());
    // The smaller unit sign is top-aligned with the number and then pushed down by
    // kCurrentUnitTop.
    return pf::View::hstack(pf::VerticalAlignment::top, 0,
                            {number, pf::View::padding(unit, pf::EdgeSet::onlyTop(), kCurrentUnitTop)});
}

pf::ViewPtr MediumLayout::column(const DoubleValue& probability, pf::ViewPtr content) {
    std::vector<pf::ViewPtr> layers;
    // The filled bar grows with the value: 0.4 gives a height of 40, and 1 gives 100, which stays
    // 8 below the top of the track. Without a number only the track is drawn.
    if (const auto p = probability.left()) layers.push_back(bar(*p * kFilledHeightPerUnit));
    layers.push_back(bar(kTrackHeight));
    // The content goes in last so that it lies in front of both bars.
    layers.push_back(std::move(content));
    // The negative top padding moves the column up by 10 instead of adding space.
    return pf::View::padding(pf::View::zstack(pf::Alignment::bottom(), std::move(layers)), pf::EdgeSet::onlyTop(),
                             kColumnTop);
}

pf::ViewPtr MediumLayout::temperature(const TemperatureValue& value) {
    const auto m = value.left();
    if (!m) return pf::View::text(value.right()->rawValue());
    // The key is also the format, so the number is passed as its argument and the extension's
    // bundle supplies the translation.
    auto text = pf::View::localizedText(LayoutFunctions::kDegreesKey, LayoutFunctions::temperatureNumber(*m),
                                        &WidgetResources::bundle());
    text->font(pf::FontSpec::system(kLabelSize, true))
        .foregroundColor(LayoutFunctions::temperatureColor(*m))
        .minimumScaleFactor(kMinimumScale);
    return text;
}

pf::ViewPtr MediumLayout::icon(const IntegerValue& code, const DoubleValue& cloudCover, bool isNight) {
    const auto c = code.left();
    // The cover is read only when there is a code, and a missing code or cover leads to the whole
    // placeholder icon, not to a partly known one.
    const auto cover = c ? cloudCover.left() : std::nullopt;
    if (!c || !cover) return WeatherIcon::placeholder().body();
    return WeatherIcon(*c, isNight, *cover, WeatherIcon::defaultSpecialWeatherCodes()).body();
}

// The id comes from the start time alone, so columns in one row need different starts to have
// different ids.
std::string MediumLayout::columnId(pf::Date from) { return DateHelpers::formattedToISO8601(from); }

pf::ViewPtr MediumLayout::label(const std::string& text) {
    auto view = pf::View::text(text);
    // The text may shrink to 0.8 of its size, from 12 down to 9.6, to fit a narrow column.
    view->font(pf::FontSpec::system(kLabelSize)).minimumScaleFactor(kMinimumScale);
    return view;
}

}  // namespace widget
