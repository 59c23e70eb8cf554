/*
 * Gives navigation controllers the light status bar through one call to their shared style;
 * install() has to run for it.
 */
#include "Veltrano/shell/interface/NavigationControllerLightStatusBar.h"

#include "platform/ui/controller/NavigationControllerStyle.h"

namespace app {

void NavigationControllerLightStatusBar::install() {
    pf::ui::NavigationControllerStyle::setPreferredStatusBarStyle(pf::ui::ViewController::StatusBarStyle::LightContent);
}

}  // namespace app
