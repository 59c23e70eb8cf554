/*
 * Makes the warning settings screen available both as a storyboard scene and by class name, and
 * builds its header in code for either route.
 */
#include "Veltrano/forecast/warnings/WarningSettingsScene.h"

#include <memory>

#include "Veltrano/forecast/warnings/SettingsDVAlertsViewController.h"
#include "Veltrano/shell/settings/ScreenClass.h"
#include "Veltrano/shell/settings/SettingsRootViewController.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/storyboard/Storyboard.h"

namespace app {

using namespace pf::ui;

void WarningSettingsScene::registerScene() {
    // Each call builds a new header, so two screens never share one view. The caption has no text
    // here; viewDidLoad fills it in and finds both controls as direct subviews.
    const auto header = [] {
        auto view = std::make_shared<View>(pf::Rect{0, 0, 320, 56});
        auto caption = std::make_shared<Label>(pf::Rect{16, 16, 200, 24});
        caption->setFont(pf::Font::systemFontOfSize(17));
        caption->setAutoresizingMask(View::FlexibleWidth);
        // The switch spans 253 to 304, leaving 16 points to the right edge, which the flexible
        // left margin keeps when the header widens.
        auto control = std::make_shared<Switch>(pf::Rect{320 - 67, 12, 51, 31});
        control->setAutoresizingMask(View::FlexibleLeftMargin);
        view->addSubview(caption);
        view->addSubview(control);
        return view;
    };
    Storyboard::registerScene<SettingsDVAlertsViewController>(
        SettingsRootViewController::kStoryboardName, SettingsDVAlertsViewController::kNibName,
        {.setUp = [header](SettingsDVAlertsViewController& screen, NibBuilder&) { screen.headerView = header(); }});
    ScreenClass::registerClass(SettingsDVAlertsViewController::kClassName, [header] {
        auto screen = std::make_shared<SettingsDVAlertsViewController>();
        screen->headerView = header();
        return std::static_pointer_cast<ViewController>(screen);
    });
}

}  // namespace app
