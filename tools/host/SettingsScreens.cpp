/*
 * Renders the settings screens and the side menu to pictures in two ways. The gallery ones go
 * through `written`, which puts a controller into a navigation controller and lets the gallery
 * draw it; the warning settings are reached by tapping a row in a live window and then
 * snapshotted. Scenes are registered before a storyboard is asked for them, and the wait for the
 * news feed comes before the side menu is built. The central store and its context are shared by
 * these steps and must exist beforehand.
 */
#include "tools/host/SettingsScreens.h"

#include <iostream>
#include <optional>

#include "Veltrano/app/AppComposition.h"
#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "Veltrano/forecast/warnings/SettingsDVAlertsViewController.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/menu/SideViewController.h"
#include "Veltrano/shell/settings/SettingsDVCWeatherUnits.h"
#include "Veltrano/shell/settings/SettingsRootViewController.h"
#include "Veltrano/shell/settings/SettingsViewConfig.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoProxy.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Gallery.h"
#include "tools/host/HeldClock.h"
#include "tools/host/HostClock.h"
#include "tools/host/MainLoopWait.h"
#include "tools/host/PictureWriter.h"

namespace host {

namespace {

using pf::ui::testing::Gallery;

// Reports a failure by name itself, so callers only combine the results. `prepare` is passed on to
// the gallery for changes that need the screen in its window.
bool written(const Gallery& gallery, std::shared_ptr<pf::ui::ViewController> screen, const char* name,
             const std::function<void(pf::ui::Window&)>& prepare = {}) {
    if (const pf::Error error = gallery.write(std::make_shared<pf::ui::NavigationController>(std::move(screen)), name,
                                              Gallery::Device::Phone, prepare)) {
        std::cerr << "host: " << name << " not written: " << error.description() << "\n";
        return false;
    }
    return true;
}

// The first feed of the featured content and its items, as the store's content service has them.
bool waitForNews(app::DataStore& store) {
    // There are two waits, each with its own limit, because the address whose unread items are
    // counted is known only once the featured content has arrived.
    store.loadFeaturedConfig();
    if (!MainLoopWait::until([&] { return !vbase::AddOnService::searchForFeedItems(pf::Value(store.featuredConfig())).empty(); },
                             SettingsScreens::kLimitSeconds, "the featured content"))
        return false;
    const auto feeds = vbase::AddOnService::searchForFeedItems(pf::Value(store.featuredConfig()));
    // front() relies on the wait above having ended with a non-empty list.
    const auto* feed = feeds.front().dictionary();
    // Without a dictionary the iterator is only a placeholder; the next line tests `feed` first
    // and so does not compare it.
    const auto link = feed ? feed->find(vbase::AddOnServiceItemLinkKey) : pf::Dictionary::const_iterator{};
    if (!feed || link == feed->end() || !link->second.string()) return false;
    const std::string address = *link->second.string();
    // A store that has no content service yet counts as not ready, and the condition is simply
    // asked again.
    return MainLoopWait::until([&] { return store.addonService() && store.addonService()->unreadItemsForLink(address) > 0; },
                               SettingsScreens::kLimitSeconds, "the news feed");
}

// The settings root in a phone window, its "Alert Settings" row tapped: the warning settings with
// the warn types of the feed server.
bool showAlertSettings(PictureWriter& pictures, const std::filesystem::path& file, std::ostream& out) {
    // Lives until the function returns, so the tap, the waits and the picture all fall within its
    // lifetime.
    const HeldClock clock;
    auto root = pf::ui::Storyboard::named("settings")->instantiate<app::SettingsRootViewController>("SettingsViewController");
    auto screen = std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 667}, 2, pf::EdgeInsets{20, 0, 0, 0});
    auto window = std::make_shared<pf::ui::Window>(screen);
    auto navigation = std::make_shared<pf::ui::NavigationController>(root);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    if (auto proxy = vbase::OVAlertService::sharedManager().infoProxy()) {
        proxy->currentDescriptors();
        // The outcome of this wait is not used: when the warn types do not arrive in time, the row
        // is still tapped and the screen pictured as it is.
        MainLoopWait::until([proxy] { return proxy->currentDescriptors().has_value(); }, SettingsScreens::kLimitSeconds,
                            "the warn types");
    }
    pf::ui::testing::Driver driver(*window);
    auto& table = root->tableView();
    std::optional<pf::ui::IndexPath> item;
    // The row is found by its label, so its position in the table may change. `!item` in both
    // conditions ends the search at the first match, and a row without a cell is passed over.
    for (int section = 0; section < table.numberOfSections() && !item; ++section) {
        for (int row = 0; row < table.numberOfRowsInSection(section) && !item; ++row) {
            auto cell = table.cellForRowAtIndexPath({section, row});
            if (cell && cell->textLabel().text() == app::SettingsViewConfig::labelForItem(app::SettingsViewConfig::kSettingsSectionItemAlerts))
                item = pf::ui::IndexPath{section, row};
        }
    }
    bool shown = false;
    if (item) {
        driver.selectRow(*item);
        // Three rounds of 0.6 seconds, 1.8 in total. Work that one round's passing time or layout
        // queues on the main loop is run at the start of the next.
        for (int i = 0; i < 3; ++i) {
            pf::RunLoop::main().runUntilIdle();
            HostClock::letTimePass(0.6);
            window->layoutIfNeeded();
        }
        // The type of the top controller decides whether the tap worked. If the root is still on
        // top, or there is no top controller, the cast gives null and no picture is taken.
        shown = dynamic_cast<app::SettingsDVAlertsViewController*>(navigation->topViewController()) != nullptr;
    }
    if (!shown) {
        std::cerr << "host: the settings row opened no warning settings\n";
    } else if (const pf::Error error = pictures.writeSnapshot(*window, 2, file)) {
        std::cerr << "host: the warning settings could not be written: " << error.description() << "\n";
        shown = false;
    } else {
        out << "Warning settings: " << file.string() << "\n";
    }
    // Reached on failure as well, since nothing above returns early. The controllers leave the
    // window first, and the loop then runs what is still queued while the window and the clock
    // exist.
    window->setRootViewController(nullptr);
    pf::RunLoop::main().runUntilIdle();
    return shown;
}

}  // namespace

bool SettingsScreens::print(std::ostream& out) const {
    // Both registrations have to precede the instantiate calls below. The imprint is read from the
    // store's context, which ShellReport::start registers.
    app::AppComposition::registerSettings();
    app::SideViewController::registerScenes("weather", app::DataStore::sharedManager().context().settings.imprint);
    const Gallery gallery = pictures_.gallery(std::filesystem::absolute(out_ / "gallery"));
    auto storyboard = pf::ui::Storyboard::named("settings");
    bool shown = written(gallery, storyboard->instantiate<app::SettingsRootViewController>("SettingsViewController"), "settings-root");
    auto units = storyboard->instantiate<app::SettingsDVCWeatherUnits>(app::SettingsDVCWeatherUnits::kStoryboardIdentifier);
    units->navigationItem().setTitle(app::SettingsViewConfig::settingsSectionLabel());
    // The call stands to the left of `&&`, so this screen is attempted even when an earlier one
    // failed; the same order is kept for the two that follow.
    shown = written(gallery, units, "settings-units-picker", [&](pf::ui::Window&) {
        // The table is laid out first, so its rows are in place when the picker is opened for row
        // 0 of section 0.
        units->tableView().layoutIfNeeded();
        units->displayInlinePickerForRowAtIndexPath(pf::ui::IndexPath{0, 0});
    }) && shown;
    // Missing news does not make the result false; it only leaves the badge remark out of the
    // summary line.
    const bool news = waitForNews(app::DataStore::sharedManager());
    shown = written(gallery, std::make_shared<app::SideViewController>(), "side-menu") && shown;
    shown = showAlertSettings(pictures_, std::filesystem::absolute(out_ / kAlertSettingsFile), out) && shown;
    out << "\nSettings: settings-root, settings-units-picker and side-menu" << (news ? " (with the news badge)" : "")
        << " in " << gallery.folder().string() << "\n";
    return shown;
}

}  // namespace host
