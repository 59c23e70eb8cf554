/*
 * Draws a timeline entry as the medium daily layout, taking the title from placeName() and the
 * rows from daily.
 */
#include "SkyglassWidgetExtension/presentation/provider/WidgetDailyView.h"

#include "SkyglassWidgetExtension/presentation/views/WidgetMediumDailyView.h"

namespace widget {

pf::ViewPtr WidgetDailyView::body() const {
    return pf::View::zstack(pf::Alignment::topTrailing(),
                            {WidgetMediumDailyView{entry.placeName(), entry.now, entry.daily}.body()});
}

}  // namespace widget
