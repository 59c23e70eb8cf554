/*
 * Writes the application's look into the shared appearance rules in one pass, from general to
 * version-dependent. Tints, bar tints and title attributes are set for each platform version; a
 * version check then ends the pass early on older systems. The helpers above it build the opaque
 * bars that only the last part uses.
 */
#include "Veltrano/shell/appearance/ShellAppearance.h"

#include <cfloat>
#include <cstdlib>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/NavigationControllerLightStatusBar.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Window.h"

namespace app {

using namespace pf::ui;

namespace {

// A fixed colour of its own, not a palette entry: changing Colors::barTint() leaves the opaque
// bars as they are.
pf::Color barColor() {
    return {ShellAppearance::kBarRed / 255.0, ShellAppearance::kBarGreen / 255.0, ShellAppearance::kBarBlue / 255.0,
            1.0};
}

// Each call builds a fresh appearance, so the bars share no state. White titles are asked for by
// the navigation bars; tab bars keep the title colour that the opaque background starts with.
BarAppearance opaqueBar(bool whiteTitle) {
    BarAppearance bar = BarAppearance::opaqueBackground();
    bar.backgroundColor = barColor();
    if (whiteTitle) bar.titleTextAttributes.foregroundColor = pf::Color::whiteColor();
    return bar;
}

}  // namespace

// Reading stops at the first character that is no digit, so "15.4.1" gives 15. An empty text gives
// 0 and so counts as older than any version compared with it here.
int ShellAppearance::majorVersion(const std::string& version) { return std::atoi(version.c_str()); }

void ShellAppearance::setupAppearance(Window* window) {
    auto& appearance = Appearance::shared();
    NavigationControllerLightStatusBar::install();
    // The window may be null; then only its background is skipped and the rules below are still
    // set.
    if (window) window->setBackgroundColor(Colors::background());

    appearance.forClass<TabBar>().tintColor = Colors::tint();
    appearance.forClass<NavigationBar>().tintColor = Colors::tint();
    appearance.forClass<Toolbar>().tintColor = Colors::tint();
    appearance.forClass<SearchBar>().tintColor = Colors::tint();
    // Limited to buttons inside table cells; buttons elsewhere get no tint from this rule.
    appearance.forClassContainedIn<Button, TableViewCell>().tintColor = Colors::tint();
    appearance.forClass<NavigationBar>().barTintColor = Colors::barTint();
    appearance.forClass<Toolbar>().barTintColor = Colors::barTint();
    appearance.forClass<SearchBar>().barTintColor = Colors::barTint();

    // Rules live in a list that grows: each is fetched again rather than held.
    if (Device::currentDevice().userInterfaceIdiom() == Device::UserInterfaceIdiom::Pad)
        appearance.forClassContainedIn<TextField, SearchBar>().textColor = Colors::tint();
    else
        appearance.forClassContainedIn<TextField, SearchBar>().tintColor = pf::Color::colorWithWhite(1.0 / 3.0);

    pf::TextAttributes title;
    title.font = pf::Font::boldSystemFontOfSize(kTitleFontSize);
    title.foregroundColor = pf::Color::whiteColor();
    appearance.forClass<NavigationBar>().titleTextAttributes = title;
    appearance.forClass<NavigationBar>().translucent = false;

    // "14.8" gives 14 and leaves here, "15.0" gives 15 and goes on. A rule meant for older systems
    // too has to stand above this line.
    if (majorVersion(Device::currentDevice().systemVersion()) < kOpaqueBarsFromVersion) return;
    // The standard and scroll-edge slots get equal appearances, so the bar keeps one look in both
    // states.
    appearance.forClass<NavigationBar>().standardAppearance = opaqueBar(true);
    appearance.forClass<NavigationBar>().scrollEdgeAppearance = opaqueBar(true);
    appearance.forClass<TabBar>().standardAppearance = opaqueBar(false);
    appearance.forClass<TabBar>().scrollEdgeAppearance = opaqueBar(false);
    // The smallest positive normal double: no padding, yet not the "unset" zero.
    appearance.forClass<TableView>().sectionHeaderTopPadding = DBL_MIN;
}

}  // namespace app
