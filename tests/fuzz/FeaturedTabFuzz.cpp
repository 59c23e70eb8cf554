// Feeds arbitrary bytes as a featured-content configuration to the More tab: the sections and rows
// it shows, the link check each row's picture and tap go through, and the taps themselves on the
// tab a phone shows (a feed opens the news list, anything else a web page). Nothing may leave the
// machine: once checked, every address that passes as a web address is moved to a closed loopback
// port (the path and query kept) and every other one becomes a plain word, so the tab, the news
// list and the store's own feed download all fail at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ShellFuzzHost.h"
#include "Veltrano/media/common/WebAddress.h"
#include "Veltrano/media/more/MoreViewController.h"
#include "Veltrano/media/screens/MediaScreens.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace {

// Enough rows to reach both kinds of tap and a second section; more only make a run slower.
constexpr int kMaximumTaps = 12;

// The launched shell's store and the media screens, shown in a phone window of their own.
pf::ui::Window& phone() {
    static const std::shared_ptr<pf::ui::Window> window = [] {
        auto& shell = shellfuzz::launchedShell("featured-tab");
        app::MediaScreens::registerInterface(shell.settings());
        auto screen = std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 667}, 2, pf::EdgeInsets{20, 0, 0, 0});
        auto made = std::make_shared<pf::ui::Window>(screen);
        made->makeKeyAndVisible();
        pf::RunLoop::main().runUntilIdle();
        return made;
    }();
    return *window;
}

// The address on the closed port when it passes as a web address, else a word that is none.
pf::Value harmless(const pf::Value& link) {
    const std::string* text = link.string();
    if (!text) return link;
    const auto url = app::WebAddress::parse(*text);
    if (!url) return pf::Value("no address");
    std::string moved = shellfuzz::kClosedHost + (url->path().empty() ? std::string("/") : url->path());
    if (url->query()) moved += "?" + *url->query();
    return pf::Value(moved);
}

// The configuration with every entry's addresses made harmless, its shape otherwise as it came.
pf::Dictionary harmless(pf::Dictionary configuration) {
    const auto sections = configuration.find(vbase::AddOnServiceSectionsKey);
    if (sections == configuration.end() || !sections->second.array()) return configuration;
    pf::Array changed = *sections->second.array();
    for (pf::Value& section : changed) {
        const pf::Dictionary* fields = section.dictionary();
        const auto feeds = fields ? fields->find(vbase::AddOnServiceFeedKey) : pf::Dictionary::const_iterator{};
        if (!fields || feeds == fields->end() || !feeds->second.array()) continue;
        pf::Array entries = *feeds->second.array();
        for (pf::Value& entry : entries) {
            const pf::Dictionary* values = entry.dictionary();
            if (!values) continue;
            pf::Dictionary made = *values;
            for (const char* key : {vbase::AddOnServiceItemLinkKey, vbase::AddOnServiceItemImageLinkKey}) {
                if (const auto found = made.find(key); found != made.end()) found->second = harmless(found->second);
            }
            entry = pf::Value(std::move(made));
        }
        pf::Dictionary with = *fields;
        with[vbase::AddOnServiceFeedKey] = pf::Value(std::move(entries));
        section = pf::Value(std::move(with));
    }
    configuration[vbase::AddOnServiceSectionsKey] = pf::Value(std::move(changed));
    return configuration;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pf::ui::Window& window = phone();
    app::DataStore& store = *shellfuzz::launchedShell("featured-tab").dataStore();
    const pf::Data bytes(data, data + size);
    const auto value = pf::PropertyList::read(bytes);
    const pf::Dictionary* configuration = value ? value->dictionary() : nullptr;
    if (!configuration) return 0;
    for (const auto& section : app::MoreViewController::shownSections(*configuration)) {
        for (const auto& entry : section.entries) {
            for (const char* key : {vbase::AddOnServiceItemLinkKey, vbase::AddOnServiceItemImageLinkKey}) {
                const auto found = entry.find(key);
                if (found != entry.end() && found->second.string()) (void)app::WebAddress::parse(*found->second.string());
            }
        }
    }

    // The tab as the store's new configuration reaches it, then a tap on each row it shows.
    store.didCompleteDownload(*store.addonService(), pf::Value(harmless(*configuration)));
    auto navigation = pf::ui::Storyboard::named(app::MediaScreens::kMoreStoryboard)->instantiateInitialViewController();
    auto* stack = dynamic_cast<pf::ui::NavigationController*>(navigation.get());
    auto* more = stack ? dynamic_cast<app::MoreViewController*>(stack->viewControllers().front().get()) : nullptr;
    if (!more) __builtin_trap();
    window.setRootViewController(navigation);
    pf::RunLoop::main().runUntilIdle();
    window.layoutIfNeeded();
    int taps = 0;
    pf::ui::TableView& table = more->tableView();
    const int sections = table.numberOfSections();
    for (int section = 0; section < sections && taps < kMaximumTaps; ++section) {
        for (int row = 0; row < table.numberOfRowsInSection(section) && taps < kMaximumTaps; ++row, ++taps) {
            more->didSelectRowAtIndexPath(table, {section, row});
            pf::RunLoop::main().runUntilIdle();
        }
    }
    window.setRootViewController(nullptr);
    pf::RunLoop::main().runUntilIdle();
    return 0;
}
