#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/protocols/MapServiceDelegate.h"

namespace vbase {

// The addresses of the map server's requests, from the answers of the service's delegate:
// server and path joined with one "/" as they come (so an empty path gives two slashes), then
// the method and its parameters. None when the delegate is gone or answers no server or path.
class MapRequestAddress {
public:
    MapRequestAddress() = delete;

    // The menu's server is the delegate's menu server when it names one. Language and locale go
    // with it when the delegate answers them; product id and version when they are not empty.
    static std::optional<std::string> menu(const pf::Object& service, MapServiceDelegate* delegate);
    static std::optional<std::string> gribMenu(const pf::Object& service, MapServiceDelegate* delegate);
    // A layer's frame list; the layer id is percent-encoded, so any id stays one parameter.
    static std::optional<std::string> frameList(const pf::Object& service, MapServiceDelegate* delegate,
                                                const std::string& layerID);
    static std::optional<std::string> gribFrameList(const pf::Object& service, MapServiceDelegate* delegate,
                                                    const std::string& layerID, std::int32_t pressureLevel);
};

}  // namespace vbase
