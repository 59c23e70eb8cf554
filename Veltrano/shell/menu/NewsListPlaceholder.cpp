#include "Veltrano/shell/menu/NewsListPlaceholder.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/storyboard/InterfaceRegistry.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/storyboard/StoryboardDefinition.h"

namespace app {

void NewsListPlaceholder::registerScene() {
    auto existing = pf::ui::InterfaceRegistry::shared().findStoryboard(kStoryboardName);
    // A scene already held under this pair of names stays, so a repeated call replaces nothing.
    if (existing && existing->scene(kStoryboardIdentifier)) return;
    pf::ui::Storyboard::registerScene<NewsListPlaceholder>(kStoryboardName, kStoryboardIdentifier);
}

void NewsListPlaceholder::viewDidLoad() {
    view().setBackgroundColor(Colors::background());
    auto label = std::make_shared<pf::ui::Label>(view().bounds().insetBy(20, 0));
    // The text is read once, here: setUrl has to run before the view loads, and a later call
    // changes url() but not the label.
    label->setText(url_);
    label->setNumberOfLines(0);
    label->setTextColor(pf::Color::whiteColor());
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setAutoresizingMask(pf::ui::View::FlexibleWidth | pf::ui::View::FlexibleHeight);
    view().addSubview(label);
}

}  // namespace app
