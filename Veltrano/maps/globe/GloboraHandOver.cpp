/*
 * Passes a map view to another application inside a URL, or leads to a store page when that
 * application cannot be opened. The address is built in a chain: scene object, keyed archive,
 * Base64 text, percent-encoded query value, parsed URL. If the archive or the address fails, the
 * chain ends with no URL and nothing is opened.
 */
#include "Veltrano/maps/globe/GloboraHandOver.h"

#include "Veltrano/maps/globe/MeteoScene.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "VeltranoBaseFramework/data/extensions/Base64.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/Log.h"
#include "platform/ui/app/Application.h"

namespace app {

std::int32_t GloboraHandOver::dataTypeForLayer(const vbase::MapParameterDescriptor* layer) {
    if (!layer || !layer->keAlias()) return 0;
    return layer->keAlias()->intValue();
}

std::optional<pf::Data> GloboraHandOver::sceneArchive(const vbase::MapParameterDescriptor* layer,
                                                      const vbase::MapRect& bounds) {
    // Made without a picture, so the URL carries only title, data type and rectangle.
    auto scene = std::make_shared<MeteoScene>(std::string(kSceneTitle), dataTypeForLayer(layer), bounds, nullptr);
    pf::Error error;
    auto archive = pf::KeyedArchiver::archivedDataWithRootObject(pf::Value(std::static_pointer_cast<pf::Object>(scene)), &error);
    if (!archive) pf::Log::write("globe hand-over: the scene could not be archived: " + error.description());
    return archive;
}

std::string GloboraHandOver::sceneText(const pf::Data& archive) {
    // The line breaks of the Base64 text may not stand in a URL; encoding turns each CR LF into
    // %0D%0A.
    return pf::URL::percentEncodeQueryAllowed(vbase::base64EncodedString(archive));
}

std::optional<pf::URL> GloboraHandOver::sceneAddress(const vbase::MapParameterDescriptor* layer,
                                                     const vbase::MapRect& bounds) {
    const auto archive = sceneArchive(layer, bounds);
    if (!archive) return std::nullopt;
    return pf::URL::parse(pf::format(kAddressFormat, sceneText(*archive)));
}

void GloboraHandOver::open(const vbase::MapParameterDescriptor* layer, const vbase::MapRect& bounds,
                           const std::string& storeID) {
    auto& application = pf::ui::Application::shared();
    const auto probe = pf::URL::parse(kProbeAddress);
    if (probe && application.canOpenURL(*probe)) {
        if (const auto address = sceneAddress(layer, bounds)) application.openURL(*address);
        // Also reached when no address could be built: the store page is only for a missing
        // application.
        return;
    }
    // The identifier is copied into the closure, which runs after this call has returned.
    pf::DispatchQueue::main().after(kStorePageDelay, [storeID] { AppDelegate::openAppStoreWithAppID(storeID); });
}

}  // namespace app
