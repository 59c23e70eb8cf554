#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/maps/geometry/MapRect.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace vbase {
class MapParameterDescriptor;
}

namespace app {

// Hands a map view to the sister globe application: a scene ("Veltrano Map", the layer's
// `keAlias`, the visible rectangle) archived, Base64-encoded in lines of 64 characters and
// passed in "globora://?scene=…". Without the application its store page is shown, 0.3 s later.
class GloboraHandOver {
public:
    static constexpr const char* kScheme = "globora";
    static constexpr const char* kProbeAddress = "globora://";
    static constexpr const char* kAddressFormat = "globora://?scene=%@";
    static constexpr const char* kSceneTitle = "Veltrano Map";
    static constexpr double kStorePageDelay = 0.3;

    GloboraHandOver() = delete;

    // The layer's data type in the globe application; 0 without layer or alias.
    static std::int32_t dataTypeForLayer(const vbase::MapParameterDescriptor* layer);
    // The keyed archive of the scene as root object.
    static std::optional<pf::Data> sceneArchive(const vbase::MapParameterDescriptor* layer, const vbase::MapRect& bounds);
    // Base64 with CR LF after every 64 characters, then percent-encoded for a query ("+", "/"
    // and "=" stay as they are).
    static std::string sceneText(const pf::Data& archive);
    static std::optional<pf::URL> sceneAddress(const vbase::MapParameterDescriptor* layer, const vbase::MapRect& bounds);

    // Opens the scene when the system can open the globe application's addresses; otherwise
    // shows its store page (`storeID`) after 0.3 s.
    static void open(const vbase::MapParameterDescriptor* layer, const vbase::MapRect& bounds, const std::string& storeID);
};

}  // namespace app
