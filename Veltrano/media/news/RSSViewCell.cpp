/*
 * Builds and places the parts of a news row: a picture on the left, a text column beside it and a
 * mark at the top right. Positions are fixed except that the title gives up room while the mark is
 * visible, so whoever shows or hides the mark has to ask for a new layout.
 */
#include "Veltrano/media/news/RSSViewCell.h"

#include <algorithm>

#include "Veltrano/media/common/MediaCellStyle.h"
#include "Veltrano/shell/interface/AsyncImageView.h"
#include "Veltrano/shell/interface/OVBadge.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"

namespace app {

RSSViewCell::RSSViewCell(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      titleLabel_(MediaCellStyle::label(pf::Font::boldSystemFontOfSize(15), pf::Color::whiteColor())),
      descriptionLabel_(MediaCellStyle::label(pf::Font::systemFontOfSize(13), MediaCellStyle::secondaryText())),
      myImageView_(std::make_shared<AsyncImageView>()),
      updatedLabel_(MediaCellStyle::badge()),
      dateLabel_(MediaCellStyle::label(pf::Font::systemFontOfSize(11), MediaCellStyle::secondaryText())) {
    descriptionLabel_->setNumberOfLines(2);
    // Filling crops a picture of another shape, and the clipping below keeps the overhang from
    // covering the text.
    myImageView_->setContentMode(pf::ui::View::ContentMode::ScaleAspectFill);
    myImageView_->setClipsToBounds(true);
    for (const std::shared_ptr<pf::ui::View>& view : std::initializer_list<std::shared_ptr<pf::ui::View>>{
             myImageView_, titleLabel_, descriptionLabel_, dateLabel_, updatedLabel_}) {
        contentView().addSubview(view);
    }
    MediaCellStyle::apply(*this);
}

// Deselecting does not bring the mark back; that is left to whoever fills the row.
void RSSViewCell::setSelected(bool selected, bool animated) {
    TableViewCell::setSelected(selected, animated);
    if (selected) updatedLabel_->setHidden(true);
}

void RSSViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const pf::Rect bounds = contentView().bounds();
    constexpr double kMargin = 10;
    constexpr double kPicture = 72;
    // The picture is 72 by 54; in a row 92 high its top is at (92 - 54) / 2 = 19.
    myImageView_->setFrame({kMargin, (bounds.height - kPicture * 0.75) / 2, kPicture, kPicture * 0.75});
    const double left = kMargin * 2 + kPicture;
    const pf::Size badge = updatedLabel_->sizeThatFits({80, 20});
    // The extra 6 is the gap between title and mark. At a width of 320 the text column starts at
    // 92 and is 218 wide; a mark 30 wide leaves the title 182, ending at 274, and the mark starts
    // at 280.
    const double badgeWidth = updatedLabel_->isHidden() ? 0 : badge.width + 6;
    // Cells narrower than the picture and margins get zero width, not a negative one.
    const double width = std::max(0.0, bounds.width - left - kMargin);
    titleLabel_->setFrame({left, 8, std::max(0.0, width - badgeWidth), 20});
    updatedLabel_->setFrame({bounds.width - kMargin - badge.width, 9, badge.width, badge.height});
    descriptionLabel_->setFrame({left, 30, width, 36});
    dateLabel_->setFrame({left, bounds.height - 22, width, 14});
}

}  // namespace app
