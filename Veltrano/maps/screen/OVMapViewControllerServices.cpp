// The map screen as host of its map-service and location-identifier clients: the answers it
// gives, the progress it shows, and the menu requests of the jump to the map.

#include <atomic>

#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tab/MapLayerTableViewController.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"
#include "VeltranoBaseFramework/maps/service/MapCacheEntry.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controls/SegmentedControl.h"

namespace app {

namespace {

AppSettings settings() {
    auto store = DataStore::current();
    return store ? store->context().settings : AppSettings{};
}

bool isMapService(const pf::Object& service) { return dynamic_cast<const vbase::MapService*>(&service); }
bool isLocationIDService(const pf::Object& service) {
    return dynamic_cast<const vbase::OVLocationIDService*>(&service);
}

void showNetworkActivity(bool visible) { pf::ui::Application::shared().setNetworkActivityIndicatorVisible(visible); }

}  // namespace

// ---- Answers -------------------------------------------------------------------------------

std::optional<std::string> OVMapViewController::serverForService(const pf::Object& service) {
    const AppSettings answers = settings();
    return isLocationIDService(service) ? answers.locationIDHost : answers.mapHost;
}

std::optional<std::string> OVMapViewController::serverForMenuOfService(const pf::Object&) {
    return settings().mapHost;
}

std::optional<std::string> OVMapViewController::pathForService(const pf::Object& service) {
    if (isMapService(service)) return std::string();
    if (isLocationIDService(service)) return std::string(kLocationIDServicePath);
    return std::nullopt;
}

std::optional<std::string> OVMapViewController::languageForService(const pf::Object&) {
    return pf::Environment::current().preferredLocalization();
}

std::optional<pf::Locale> OVMapViewController::localeForService(const pf::Object&) { return pf::Locale::current(); }

std::optional<std::string> OVMapViewController::productIDForService(const pf::Object&) {
    const auto file = pf::Bundle::forDeliverable("Veltrano").pathForResource("Info", "plist");
    const auto info = file ? pf::PropertyList::readFile(*file) : std::nullopt;
    if (!info) return std::string();
    const pf::Value& identifier = (*info)["CFBundleIdentifier"];
    return identifier.string() ? *identifier.string() : std::string();
}

std::optional<std::string> OVMapViewController::versionForService(const pf::Object& service) {
    return std::string(isMapService(service) ? kMapServiceVersion : kOtherServiceVersion);
}

void OVMapViewController::downloadStartedForService(const pf::Object&) { showNetworkActivity(true); }
void OVMapViewController::downloadCompleteForService(const pf::Object&) { showNetworkActivity(false); }
void OVMapViewController::downloadNotNeededForService(const pf::Object&) { showNetworkActivity(false); }
void OVMapViewController::didFailLoadForImageDescriptor(const pf::Object&,
                                                        const std::shared_ptr<vbase::KEImageDescriptor>&) {
    showNetworkActivity(false);
}

// Frame lists and the identifier service's grid tiles fail here too: only the screen's own menu
// request, open from its call to its result, takes the menu away (an empty menu keeps the
// no-network notice up). A frame list's failure still ends a pull on the layer menu: no list will
// come to end it.
void OVMapViewController::downloadFailedForService(const pf::Object& service, const pf::Error&) {
    showNetworkActivity(false);
    if (&service != mapService_.get()) return;
    if (!menuRequestOpen_ || !isMenuFailure()) {
        if (auto menu = layerController()) menu->didReloadData();
        return;
    }
    emptyLayerMenu();
    finishMenuRequest(false);
}

// The map service names the request of each failure it reports; one it names none for came from
// outside its reports and counts as the menu's.
bool OVMapViewController::isMenuFailure() const {
    const auto failed = mapService_->failedRequest();
    return !failed || *failed == vbase::MapService::Request::Menu;
}

void OVMapViewController::emptyLayerMenu() {
    if (auto menu = layerController()) menu->setMenuContent(std::nullopt);
    if (!layerSegment_) return;
    layerSegment_->removeAllSegments();
    layerSegment_->setEnabled(false);
}

void OVMapViewController::finishMenuRequest(bool success) {
    menuRequestOpen_ = false;
    auto waiting = std::move(waitingHandlers_);
    waitingHandlers_.clear();
    for (const auto& handler : waiting) handler(success);
}

// ---- The jump's refresh --------------------------------------------------------------------

void OVMapViewController::applyMenu(const pf::Array& groups) {
    parameters_ = groups;
    if (auto menu = layerController()) menu->setMenuContent(parameters_);
    // The jump may ask before the view has loaded: the menu is kept, and the map view, not set up
    // yet, is set up and drawn when the view loads and appears.
    if (!isViewLoaded()) return;
    scrollView_->reloadData();
    scrollView_->reloadBackground();
    applyMinimumZoomScale();
    setLocationMarkers();
    scrollView_->setNeedsLayout();
}

// A menu up to five days old answers at once and once more after the download; a request while
// the screen's own one runs would not be answered at all. The handler therefore runs once, with
// the first answer, and a handler that comes while a request is open waits for its outcome. A
// download that fails after an old menu was applied leaves that menu in use: emptying it would
// raise the no-network notice over a working menu.
void OVMapViewController::refreshViewWithCompletionHandler(std::function<void(bool success)> completion) {
    auto handler = std::make_shared<Handler>(completion ? std::move(completion) : Handler([](bool) {}));
    if (menuRequestOpen_) {
        waitingHandlers_.push_back([handler](bool success) { (*handler)(success); });
        return;
    }
    menuRequestOpen_ = true;
    const bool downloadFollows =
        !vbase::MapCacheEntry::isFresh(mapService_->mapParameterMenuCache(), vbase::MapCacheEntry::kMenuLifetime);
    auto inCall = std::make_shared<std::atomic<bool>>(true);
    // Read and written on the main queue only.
    auto applied = std::make_shared<bool>(false);
    std::weak_ptr<OVMapViewController> weak = self();
    mapService_->startMapParameterMenuDownload([weak, handler, inCall, applied,
                                                downloadFollows](std::optional<pf::Array> menu) {
        // Only the stored menu is answered inside the call, on this thread; a download's answer
        // (a failure at once, on the transfer's thread, among them) can come while the call still
        // runs, and a failure is always the last answer.
        const bool storedAnswer = *inCall && pf::RunLoop::isMainThread();
        const bool last = !menu || !storedAnswer || !downloadFollows;
        pf::DispatchQueue::main().async([weak, handler, applied, menu = std::move(menu), last] {
            auto screen = weak.lock();
            if (!screen) return;
            if (menu) {
                screen->applyMenu(*menu);
                *applied = true;
            }
            if (*handler) {
                const Handler once = std::move(*handler);
                *handler = nullptr;
                once(menu.has_value());
            }
            if (!last) return;
            const bool success = menu.has_value() || *applied;
            if (!success) screen->emptyLayerMenu();
            if (screen->menuRequestOpen_) screen->finishMenuRequest(success);
        });
    });
    *inCall = false;
}

}  // namespace app
