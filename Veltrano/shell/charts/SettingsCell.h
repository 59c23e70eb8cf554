#pragma once

#include <string>

#include "platform/ui/table/TableViewCell.h"

namespace pf::ui {
class ImageView;
class Label;
class Switch;
}  // namespace pf::ui

namespace app {

// The row of the chart-ordering screens ("SortCell"): an icon and a title in white on the
// application's background, the selection in its select colour. Outlets a nib did not connect
// fall back to the cell's own image view and text label, so both are there after creation.
class SettingsCell : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SortCell";

    explicit SettingsCell(Style style = Style::Default, std::string reuseIdentifier = kReuseIdentifier);

    // A nib connects its outlets before awakeFromNib runs doInit again.
    void awakeFromNib() override;

    pf::ui::ImageView* icon() const { return icon_; }
    void setIcon(pf::ui::ImageView* icon) { icon_ = icon; }
    // Takes the place of the platform cell's own text label.
    pf::ui::Label* textLabel() const { return textLabel_; }
    void setTextLabel(pf::ui::Label* label) { textLabel_ = label; }
    pf::ui::Switch* aswitch() const { return aswitch_; }
    void setAswitch(pf::ui::Switch* aswitch) { aswitch_ = aswitch; }

private:
    void doInit();

    // Non-owning: the views belong to the cell's tree.
    pf::ui::ImageView* icon_ = nullptr;
    pf::ui::Label* textLabel_ = nullptr;
    pf::ui::Switch* aswitch_ = nullptr;
};

}  // namespace app
