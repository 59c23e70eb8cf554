/*
 * Builds a table row with an icon, a title, a description and an info button, the last two hidden
 * at first. The constructor creates and adds the views, then sets the row's backgrounds and
 * margins. Widths given there are provisional: each layout pass fits the labels and the button to
 * the row's current bounds.
 */
#include "Veltrano/maps/tab/MapLayerCell.h"

#include "Veltrano/maps/tab/MapTabImages.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/AsyncImageView.h"
#include "Veltrano/shell/interface/OVButton.h"
#include "platform/ui/controls/Label.h"

namespace app {

using pf::ui::Label;
using pf::ui::View;

MapLayerCell::MapLayerCell(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      rightImage_(std::make_shared<AsyncImageView>(pf::Rect{kIconX, 6, kIconSide, kIconSide})),
      titleLabel_(std::make_shared<Label>(pf::Rect{kTextX, kTitleY, 200, kTitleHeight})),
      descLabel_(makeDescriptionLabel()),
      infoButton_(std::make_shared<OVButton>()) {
    rightImage_->setContentMode(View::ContentMode::ScaleAspectFit);
    titleLabel_->setFont(pf::Font::boldSystemFontOfSize(16));
    titleLabel_->setTextColor(Colors::tint());
    infoButton_->setImage(MapTabImages::named(MapTabImages::kInfo));
    infoButton_->setHidden(true);
    contentView().addSubview(rightImage_);
    contentView().addSubview(titleLabel_);
    contentView().addSubview(descLabel_);
    contentView().addSubview(infoButton_);
    doInit();
}

// Zero lines means no limit, so the text may wrap freely. The label starts with height 0, and
// layoutSubviews() keeps whatever height it has later.
std::shared_ptr<Label> MapLayerCell::makeDescriptionLabel() {
    auto label = std::make_shared<Label>(pf::Rect{kTextX, kDescriptionY, 200, 0});
    label->setFont(pf::Font::systemFontOfSize(13));
    label->setTextColor(Colors::tint());
    label->setNumberOfLines(0);
    label->setHidden(true);
    return label;
}

// A nib's row is made by the constructor too, which set it up: set up again, it would only trade
// its backgrounds for equal new ones.
void MapLayerCell::awakeFromNib() { TableViewCell::awakeFromNib(); }

void MapLayerCell::doInit() {
    setBackgroundColor(Colors::background());
    auto background = std::make_shared<View>();
    background->setBackgroundColor(Colors::background());
    setBackgroundView(background);
    auto selected = std::make_shared<View>();
    selected->setBackgroundColor(Colors::select());
    setSelectedBackgroundView(selected);
    // Rows run edge to edge: the icons line up in the strip the closed panel leaves.
    setSeparatorInset({});
    setLayoutMargins({});
    setPreservesSuperviewLayoutMargins(false);
}

// The base class goes first; the row's own colour is then taken again from its background view, so
// a selection change cannot leave another colour behind. A row without a background view or colour
// is left as it is.
void MapLayerCell::setSelected(bool selected, bool animated) {
    TableViewCell::setSelected(selected, animated);
    if (backgroundView() && backgroundView()->backgroundColor()) setBackgroundColor(*backgroundView()->backgroundColor());
}

void MapLayerCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // Takes the left text margin off both sides, which keeps the labels centred in the row.
    const double width = bounds().width - 2 * kTextX;
    titleLabel_->setFrame({kTextX, kTitleY, width, kTitleHeight});
    // Only x and width are renewed; y and height are carried over, since resetting them would undo
    // a height set for the text.
    pf::Rect description = descLabel_->frame();
    descLabel_->setFrame({kTextX, description.y, width, description.height});
    // Pinned to the right edge: in a 320-point row the button covers 280 to 320.
    infoButton_->setFrame({bounds().width - 40, 0, 40, 44});
}

}  // namespace app
