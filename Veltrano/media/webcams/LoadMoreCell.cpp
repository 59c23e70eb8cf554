/*
 * Builds a list's closing row, a centred white label with a spinner just behind its text; setting
 * the text and starting the spinner are left to the code that uses the cell.
 */
#include "Veltrano/media/webcams/LoadMoreCell.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Label.h"

namespace app {

LoadMoreCell::LoadMoreCell(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      textLabel_(std::make_shared<pf::ui::Label>()),
      loadingActivityView_(std::make_shared<pf::ui::ActivityIndicatorView>()),
      descriptionLabel_(std::make_shared<pf::ui::Label>()) {
    textLabel_->setFont(pf::Font::boldSystemFontOfSize(15));
    textLabel_->setTextColor(pf::Color::whiteColor());
    textLabel_->setTextAlignment(pf::TextAlignment::Center);
    loadingActivityView_->setHidesWhenStopped(true);
    descriptionLabel_->setHidden(true);
    contentView().addSubview(textLabel_);
    contentView().addSubview(loadingActivityView_);
    contentView().addSubview(descriptionLabel_);
    setBackgroundColor(Colors::background());
    auto selected = std::make_shared<pf::ui::View>();
    selected->setBackgroundColor(Colors::select());
    setSelectedBackgroundView(selected);
    // Insets and margins go to zero and the superview's margins are not taken over, so that the
    // separator can run the full width.
    setSeparatorInset({});
    setLayoutMargins({});
    setPreservesSuperviewLayoutMargins(false);
}

void LoadMoreCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const pf::Rect bounds = contentView().bounds();
    const double textWidth = textLabel_->sizeThatFits({bounds.width, bounds.height}).width;
    textLabel_->setFrame({0, 0, bounds.width, bounds.height});
    // The spinner starts 10 points after the centred text: width 320 and text 100 give 160 + 50 +
    // 10 = 220, and height 44 gives y = 12.
    loadingActivityView_->setFrame({bounds.width / 2 + textWidth / 2 + 10, bounds.height / 2 - 10, 20, 20});
}

}  // namespace app
