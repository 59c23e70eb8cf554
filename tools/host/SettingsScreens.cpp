#include "tools/host/SettingsScreens.h"

#include <iostream>

#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/menu/SideViewController.h"
#include "Veltrano/shell/settings/SettingsDVCWeatherUnits.h"
#include "Veltrano/shell/settings/SettingsRootViewController.h"
#include "Veltrano/shell/settings/SettingsStoryboard.h"
#include "Veltrano/shell/settings/SettingsViewConfig.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Gallery.h"
#include "tools/host/MainLoopWait.h"

namespace host {

namespace {

using pf::ui::testing::Gallery;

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
    store.loadFeaturedConfig();
    if (!MainLoopWait::until([&] { return !vbase::AddOnService::searchForFeedItems(pf::Value(store.featuredConfig())).empty(); },
                             SettingsScreens::kLimitSeconds, "the featured content"))
        return false;
    const auto feeds = vbase::AddOnService::searchForFeedItems(pf::Value(store.featuredConfig()));
    const auto* feed = feeds.front().dictionary();
    const auto link = feed ? feed->find(vbase::AddOnServiceItemLinkKey) : pf::Dictionary::const_iterator{};
    if (!feed || link == feed->end() || !link->second.string()) return false;
    const std::string address = *link->second.string();
    return MainLoopWait::until([&] { return store.addonService() && store.addonService()->unreadItemsForLink(address) > 0; },
                               SettingsScreens::kLimitSeconds, "the news feed");
}

}  // namespace

bool SettingsScreens::print(std::ostream& out) const {
    app::SettingsStoryboard::registerStoryboard();
    app::SideViewController::registerScenes("weather", app::DataStore::sharedManager().context().settings.imprint);
    const Gallery gallery(std::filesystem::absolute(out_ / "gallery"));
    auto storyboard = pf::ui::Storyboard::named("settings");
    bool shown = written(gallery, storyboard->instantiate<app::SettingsRootViewController>("SettingsViewController"), "settings-root");
    auto units = storyboard->instantiate<app::SettingsDVCWeatherUnits>(app::SettingsDVCWeatherUnits::kStoryboardIdentifier);
    units->navigationItem().setTitle(app::SettingsViewConfig::settingsSectionLabel());
    shown = written(gallery, units, "settings-units-picker", [&](pf::ui::Window&) {
        units->tableView().layoutIfNeeded();
        units->displayInlinePickerForRowAtIndexPath(pf::ui::IndexPath{0, 0});
    }) && shown;
    const bool news = waitForNews(app::DataStore::sharedManager());
    shown = written(gallery, std::make_shared<app::SideViewController>(), "side-menu") && shown;
    out << "\nSettings: settings-root, settings-units-picker and side-menu" << (news ? " (with the news badge)" : "")
        << " in " << gallery.folder().string() << "\n";
    return shown;
}

}  // namespace host
