/*
 * Builds the hourly widget's view tree in the same three steps as the daily one: a header, a
 * column for each entry of nextHours, and MediumLayout::root to join them with the current
 * reading. An hour has one temperature, so no range stack is needed.
 */
#include "SkyglassWidgetExtension/presentation/views/WidgetMediumHourlyView.h"

#include "SkyglassWidgetExtension/presentation/views/LayoutFunctions.h"
#include "SkyglassWidgetExtension/presentation/views/MediumLayout.h"

namespace widget {

pf::ViewPtr WidgetMediumHourlyView::body() const {
    auto title = pf::View::text(name);
    title->font(pf::FontSpec::footnote());
    auto header = pf::View::hstack(pf::VerticalAlignment::center, std::nullopt, {title});
    auto columns = pf::View::forEach(MediumLayout::columnIds(nextHours), [this](std::size_t i) {
        const Hourly& hour = nextHours[i];
        // The spacers at both ends share the free height, which keeps label, icon and temperature
        // centred in the column.
        auto content = pf::View::vstack(pf::HorizontalAlignment::center, std::nullopt,
                                        {pf::View::spacer(), MediumLayout::label(LayoutFunctions::hourLabel(hour.from)),
                                         MediumLayout::icon(hour.weatherCode, hour.cloudCoverInOcta, hour.isNight),
                                         MediumLayout::temperature(hour.airTemperature), pf::View::spacer()});
        return MediumLayout::column(hour.precipitationProbability, content);
    });
    return MediumLayout::root(header, now, std::move(columns));
}

}  // namespace widget
