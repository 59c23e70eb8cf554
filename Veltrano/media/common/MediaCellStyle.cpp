/*
 * Gives media rows their shared look: apply sets a cell's backgrounds and margins, while label and
 * badge make the parts that a cell adds itself.
 */
#include "Veltrano/media/common/MediaCellStyle.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVBadge.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableViewCell.h"

namespace app {

void MediaCellStyle::apply(pf::ui::TableViewCell& cell) {
    cell.setBackgroundColor(Colors::background());
    auto background = std::make_shared<pf::ui::View>();
    background->setBackgroundColor(Colors::background());
    cell.setBackgroundView(background);
    auto selected = std::make_shared<pf::ui::View>();
    selected->setBackgroundColor(Colors::select());
    cell.setSelectedBackgroundView(selected);
    // All three settings work together: a margin left here or taken over from the superview could
    // still indent the separator.
    cell.setSeparatorInset({});
    cell.setLayoutMargins({});
    cell.setPreservesSuperviewLayoutMargins(false);
}

std::shared_ptr<pf::ui::Label> MediaCellStyle::label(const pf::Font& font, const pf::Color& colour) {
    auto label = std::make_shared<pf::ui::Label>();
    label->setFont(font);
    label->setTextColor(colour);
    return label;
}

std::shared_ptr<OVBadge> MediaCellStyle::badge() {
    auto nib = pf::ui::Nib::nibWithNibName(OVBadge::kNibName);
    // The first lookup fails while the nib is unregistered, so it is registered on demand and
    // looked up once more.
    if (!nib) {
        OVBadge::registerNib();
        nib = pf::ui::Nib::nibWithNibName(OVBadge::kNibName);
    }
    auto made = nib ? nib->instantiate<OVBadge>() : nullptr;
    // A plain badge stands in when the nib is missing or yields nothing, so callers never get
    // null.
    return made ? made : std::make_shared<OVBadge>();
}

pf::Color MediaCellStyle::secondaryText() { return pf::Color::colorWithWhite(0.75); }

}  // namespace app
