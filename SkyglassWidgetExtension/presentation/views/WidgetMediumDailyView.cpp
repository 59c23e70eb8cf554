/*
 * Builds the daily widget's view tree from the place name, the current reading and the list of
 * days. The body makes a header row first, then one column per entry of nextDays, and hands both
 * to MediumLayout::root together with now. Column parts and sizes come from MediumLayout, shared
 * with the hourly widget.
 */
#include "SkyglassWidgetExtension/presentation/views/WidgetMediumDailyView.h"

#include "SkyglassWidgetExtension/presentation/views/LayoutFunctions.h"
#include "SkyglassWidgetExtension/presentation/views/MediumLayout.h"

namespace widget {

pf::ViewPtr WidgetMediumDailyView::body() const {
    auto title = pf::View::text(name);
    title->font(pf::FontSpec::system(MediumLayout::kLabelSize));
    // Laid out beside the name but never seen.
    auto warning = pf::View::symbolImage("exclamationmark.triangle.fill");
    warning->renderingTemplate().foregroundColor(pf::Color(0, 0, 0, 0));
    auto header = pf::View::hstack(pf::VerticalAlignment::center, std::nullopt, {title, warning});
    // The ids serve as indexes into nextDays, so they must stay below its size.
    auto columns = pf::View::forEach(MediumLayout::columnIds(nextDays), [this](std::size_t i) {
        const Daily& day = nextDays[i];
        // A spacer takes what room is free; the fixed size and the 0 by 2 frame hold it to a
        // narrow gap between maximum and minimum.
        auto gap = pf::View::frame(pf::View::fixedSize(pf::View::spacer()), 0, kRangeGap);
        auto range = pf::View::vstack(pf::HorizontalAlignment::center, std::nullopt,
                                      {MediumLayout::temperature(day.airTemperature.max), gap,
                                       MediumLayout::temperature(day.airTemperature.min)});
        // A day has no night form, hence the constant false.
        auto content = pf::View::vstack(pf::HorizontalAlignment::center, std::nullopt,
                                        {pf::View::spacer(), MediumLayout::label(LayoutFunctions::dayLabel(day.from)),
                                         MediumLayout::icon(day.weatherCode, day.cloudCoverInOcta, false), range,
                                         pf::View::spacer()});
        return MediumLayout::column(day.precipitationProbability, content);
    });
    return MediumLayout::root(header, now, std::move(columns));
}

}  // namespace widget
