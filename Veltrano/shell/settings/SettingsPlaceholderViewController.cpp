/*
 * Fills the view with one centred white label: the configured label of the item or, for an item
 * that has none, the item string itself. setItem must run before the view loads, as the text is
 * read only there.
 */
#include "Veltrano/shell/settings/SettingsPlaceholderViewController.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/settings/SettingsViewConfig.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"

namespace app {

void SettingsPlaceholderViewController::viewDidLoad() {
    view().setBackgroundColor(Colors::background());
    auto label = std::make_shared<pf::ui::Label>(view().bounds().insetBy(20, 0));
    label->setText(SettingsViewConfig::labelForItem(item_).value_or(item_));
    label->setTextColor(pf::Color::whiteColor());
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setAutoresizingMask(pf::ui::View::FlexibleWidth | pf::ui::View::FlexibleHeight);
    view().addSubview(label);
}

}  // namespace app
