/*
 * Cancels the touch glow when the surrounding cell is already lit, and otherwise leaves the state
 * change to the base class.
 */
#include "Veltrano/favourites/map/AddFavoriteButton.h"

#include "platform/ui/table/TableViewCell.h"

namespace app {

AddFavoriteButton::AddFavoriteButton(Type type) : pf::ui::Button({}, type) {
    setShowsTouchWhenHighlighted(true);
    sizeToFit();
}

void AddFavoriteButton::stateDidChange() {
    // Null when the direct superview is not a table cell; the button then keeps its glow.
    const auto* cell = dynamic_cast<const pf::ui::TableViewCell*>(superview());
    if (isHighlighted() && cell && (cell->isSelected() || cell->isHighlighted())) {
        setHighlighted(false);  // comes back here unhighlighted
        return;
    }
    pf::ui::Button::stateDidChange();
}

}  // namespace app
