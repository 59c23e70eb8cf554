/*
 * Makes two image views of the same size and adds the alert last, so that it lies over the symbol.
 */
#include "Veltrano/wind/charts/views/SymbolContainerView.h"

#include "platform/ui/controls/ImageView.h"

namespace app {

SymbolContainerView::SymbolContainerView(const pf::Rect& frame) : View(frame) {
    symbolView_ = std::make_shared<pf::ui::ImageView>(bounds());
    alertView_ = std::make_shared<pf::ui::ImageView>(bounds());
    addSubview(symbolView_);
    addSubview(alertView_);
}

}  // namespace app
