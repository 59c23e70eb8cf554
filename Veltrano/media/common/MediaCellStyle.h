#pragma once

#include <memory>

#include "platform/graphics/Color.h"
#include "platform/graphics/text/Font.h"

namespace pf::ui {
class Label;
class TableViewCell;
}  // namespace pf::ui

namespace app {

class OVBadge;

// What the media lists' rows share: the application's background behind them, its selection
// colour when selected, separators from edge to edge, white and grey texts.
class MediaCellStyle {
public:
    MediaCellStyle() = delete;
    static void apply(pf::ui::TableViewCell& cell);
    static std::shared_ptr<pf::ui::Label> label(const pf::Font& font, const pf::Color& colour);
    static pf::Color secondaryText();
    // A badge as its nib makes it (with its text label).
    static std::shared_ptr<OVBadge> badge();
};

}  // namespace app
