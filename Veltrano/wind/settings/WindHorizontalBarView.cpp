/*
 * Empties the view by detaching its last child until none remains.
 */
#include "Veltrano/wind/settings/WindHorizontalBarView.h"

namespace app {

void WindHorizontalBarView::reset() {
    while (!subviews().empty()) subviews().back()->removeFromSuperview();
}

}  // namespace app
