/*
 * Gives a table row its colours and fills unset outlets from the cell's built-in views. The
 * constructor and awakeFromNib share one setup, so that setup has to stay repeatable.
 */
#include "Veltrano/shell/charts/SettingsCell.h"

#include <memory>

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace app {

SettingsCell::SettingsCell(Style style, std::string reuseIdentifier) : TableViewCell(style, std::move(reuseIdentifier)) {
    doInit();
}

void SettingsCell::awakeFromNib() {
    TableViewCell::awakeFromNib();
    doInit();
}

void SettingsCell::doInit() {
    setBackgroundColor(Colors::background());
    auto selected = std::make_shared<pf::ui::View>();
    selected->setBackgroundColor(Colors::select());
    setSelectedBackgroundView(std::move(selected));
    if (!icon_) icon_ = &imageView();
    // A label that is already set keeps its own colours. The qualified call is needed because this
    // class's textLabel() hides the platform's.
    if (!textLabel_) {
        textLabel_ = &TableViewCell::textLabel();
        textLabel_->setTextColor(pf::Color::whiteColor());
        textLabel_->setBackgroundColor(Colors::background());
    }
}

}  // namespace app
