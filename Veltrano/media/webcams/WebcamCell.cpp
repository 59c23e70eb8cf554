/*
 * Builds a webcam's table row and places its parts. The constructor creates the picture view and
 * the two labels once and hangs them in the content view; after that a row only changes their
 * contents and frames. The layout starts from the row's height, which fixes the picture's size,
 * and the labels share the width left beside it.
 */
#include "Veltrano/media/webcams/WebcamCell.h"

#include <algorithm>

#include "Veltrano/media/common/MediaCellStyle.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace app {

WebcamCell::WebcamCell(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      titleLabel_(MediaCellStyle::label(pf::Font::boldSystemFontOfSize(15), pf::Color::whiteColor())),
      descriptionLabel_(MediaCellStyle::label(pf::Font::systemFontOfSize(12), MediaCellStyle::secondaryText())),
      myImageView_(std::make_shared<pf::ui::ImageView>()) {
    // Aspect fill covers the whole frame and can overhang it, so clipping must stay on or a
    // picture of another shape would run under the labels. The grey shows while there is no
    // picture.
    myImageView_->setContentMode(pf::ui::View::ContentMode::ScaleAspectFill);
    myImageView_->setClipsToBounds(true);
    myImageView_->setBackgroundColor(pf::Color::colorWithWhite(0.2));
    contentView().addSubview(myImageView_);
    contentView().addSubview(titleLabel_);
    contentView().addSubview(descriptionLabel_);
    MediaCellStyle::apply(*this);
}

void WebcamCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    // A reused row keeps nothing of the webcam it showed.
    descriptionLabel_->setText("");
    myImageView_->setImage(nullptr);
}

// A content view 60 high gives a picture 44 high and about 78.2 wide (16:9), so the text starts at
// about 94.2. The clamps to 0 keep a very low or narrow row from getting negative sizes.
void WebcamCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const pf::Rect bounds = contentView().bounds();
    constexpr double kMargin = 8;
    const double height = std::max(0.0, bounds.height - 2 * kMargin);
    const double width = height * 16 / 9;
    myImageView_->setFrame({kMargin, kMargin, width, height});
    const double left = 2 * kMargin + width;
    const double text = std::max(0.0, bounds.width - left - kMargin);
    titleLabel_->setFrame({left, kMargin + 2, text, 20});
    descriptionLabel_->setFrame({left, kMargin + 24, text, 16});
}

}  // namespace app
