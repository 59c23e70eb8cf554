/*
 * Lays out a category row: a 4:3 picture on the left, a title with an optional badge beside it,
 * and a description below. The constructor builds the views once; each layout pass recomputes
 * their frames from the content view's size.
 */
#include "Veltrano/media/more/CategoryCellView.h"

#include <algorithm>

#include "Veltrano/media/common/MediaCellStyle.h"
#include "Veltrano/shell/interface/AsyncImageView.h"
#include "Veltrano/shell/interface/OVBadge.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"

namespace app {

CategoryCellView::CategoryCellView(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      titleLabel_(MediaCellStyle::label(pf::Font::boldSystemFontOfSize(16), pf::Color::whiteColor())),
      descriptionLabel_(MediaCellStyle::label(pf::Font::systemFontOfSize(13), MediaCellStyle::secondaryText())),
      myImageView_(std::make_shared<AsyncImageView>()),
      updatedLabel_(MediaCellStyle::badge()) {
    // Aspect fill can spill past the frame, hence the clipping.
    myImageView_->setContentMode(pf::ui::View::ContentMode::ScaleAspectFill);
    myImageView_->setClipsToBounds(true);
    updatedLabel_->setHidden(true);
    for (const std::shared_ptr<pf::ui::View>& view :
         std::initializer_list<std::shared_ptr<pf::ui::View>>{myImageView_, titleLabel_, descriptionLabel_, updatedLabel_}) {
        contentView().addSubview(view);
    }
    MediaCellStyle::apply(*this);
}

void CategoryCellView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const pf::Rect bounds = contentView().bounds();
    constexpr double kMargin = 10;
    // A height of 80 gives a picture 80 wide and 60 high, so the texts start at 100; below 20 the
    // picture shrinks to nothing.
    const double picture = std::max(0.0, bounds.height - 2 * kMargin);
    myImageView_->setFrame({kMargin, kMargin, picture * 4 / 3, picture});
    const double left = 2 * kMargin + picture * 4 / 3;
    const pf::Size badge = updatedLabel_->sizeThatFits({80, 20});
    // A visible badge takes its width plus a gap of 6 from the title. Hidden state is read only
    // here, so showing the badge needs a new layout pass.
    const double badgeWidth = updatedLabel_->isHidden() ? 0 : badge.width + 6;
    const double width = std::max(0.0, bounds.width - left - kMargin);
    titleLabel_->setFrame({left, 12, std::max(0.0, width - badgeWidth), 20});
    updatedLabel_->setFrame({bounds.width - kMargin - badge.width, 12, badge.width, badge.height});
    descriptionLabel_->setFrame({left, 34, width, 18});
}

}  // namespace app
