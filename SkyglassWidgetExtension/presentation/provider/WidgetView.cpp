/*
 * Draws a timeline entry as the medium hourly layout from its place name, current conditions and
 * next hours.
 */
#include "SkyglassWidgetExtension/presentation/provider/WidgetView.h"

#include "SkyglassWidgetExtension/presentation/views/WidgetMediumHourlyView.h"

namespace widget {

pf::ViewPtr WidgetView::body() const {
    return pf::View::zstack(pf::Alignment::topTrailing(),
                            {WidgetMediumHourlyView{entry.placeName(), entry.now, entry.nextHours}.body()});
}

}  // namespace widget
