/*
 * Builds the maps tab for a test and turns menu text into parsed menus. The storyboard's initial
 * scene goes into a tab bar, and a Device shows that tab bar as a phone or a tablet, on top of the
 * city store and environment that MapScreenWorld brings. The menu arrives some time after
 * construction, so waitForMenu() comes before anything that reads the layer menu's content.
 * groupXML() and menuXML() write text that parsedMenu() can run through the real feed parser.
 */
#pragma once

#include <memory>
#include <string>

#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tab/MapLayerTableViewController.h"
#include "Veltrano/maps/tab/OVMapViewContainer.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuFeedParser.h"
#include "VeltranoBaseFramework/maps/menu/MapParserDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "tests/Veltrano/maps/screen/MapScreenWorld.h"

namespace mapstest {

// A menu read from map-server text, as the map service reads it.
inline pf::Array parsedMenu(const std::string& xml) {
    struct Consumer : vbase::MapParserDelegate {
        pf::Array menu;
        void didFinishDownloadWithResult(const pf::Object&, const pf::Array& result) override { menu = result; }
        void didFailWithError(const pf::Object&, const pf::Error&) override {}
    };
    auto parser = std::make_shared<vbase::MapMenuFeedParser>();
    auto consumer = std::make_shared<Consumer>();
    parser->setDelegate(consumer);
    parser->parseData(pf::Data(xml.begin(), xml.end()));
    // The loop runs dry before the result is read, so delegate calls queued on it have landed. A
    // failed parse leaves the array empty, because didFailWithError() does nothing.
    pf::RunLoop::main().runUntilIdle();
    return consumer->menu;
}

// A group element with `items` inside.
inline std::string groupXML(const std::string& id, const std::string& name, int type, const std::string& items,
                            const std::string& extra = "") {
    // Values go in unescaped, so quotes or ampersands must come escaped, and `extra` needs its own
    // leading space because it follows a closing quote.
    return "<MapGroup id=\"" + id + "\" name=\"" + name + "\" groupType=\"" + std::to_string(type) + "\"" + extra +
           ">" + items + "</MapGroup>";
}

inline std::string menuXML(const std::string& groups, const std::string& config = "<Config version=\"3\"/>") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MapService>" + config + groups + "</MapService>";
}

// The maps tab as the application makes it (the storyboard's initial scene) in a tab bar, on a
// phone or a tablet, over Berlin, with the feed server's menu.
class MapTabWorld : public MapScreenWorld {
public:
    explicit MapTabWorld(bool tablet = false) : idiom_(tablet) {
        store->setCityObject(berlin());
        container = std::dynamic_pointer_cast<app::OVMapViewContainer>(
            pf::ui::Storyboard::named(app::MapScreens::kStoryboard)->instantiateInitialViewController());
        tabs = std::make_shared<pf::ui::TabBarController>();
        tabs->setViewControllers({container});
        device = std::make_unique<Device>(tabs, tablet);
    }
    // The device goes while the tab bar and the container are still held; its place as the last
    // member would give the same order.
    ~MapTabWorld() { device.reset(); }

    // Until the screen's menu reached the layer menu.
    bool waitForMenu() {
        // After 15 seconds without a menu the answer is false, and the device is settled either
        // way.
        const bool arrived = pf::RunLoop::main().runUntil([&] { return menu().hasMenu(); }, 15.0);
        device->settle();
        return arrived;
    }
    app::MapLayerTableViewController& menu() const { return *container->mapLayerTableController(); }
    app::OVMapViewController& screen() const { return *container->mapViewController(); }
    void advance(double seconds) {
        env.clock().advance(seconds);
        device->settle();
    }

    Idiom idiom_;
    std::shared_ptr<app::OVMapViewContainer> container;
    std::shared_ptr<pf::ui::TabBarController> tabs;
    std::unique_ptr<Device> device;
};

}  // namespace mapstest
