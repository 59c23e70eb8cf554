/*
 * Builds the request texts for menus and frame lists by asking the service's delegate for the
 * parts. The public methods all start from base, which gives none when a needed part is missing,
 * then add the method name, their own parameters and last the product id and version.
 */
#include "VeltranoBaseFramework/maps/service/MapRequestAddress.h"

#include "VeltranoBaseFramework/data/extensions/URLEncode.h"

namespace vbase {

namespace {

enum class Server { Menu, Service };
enum class Version { Map, Grib };

// With server "s" and path "p" the result is "s/p/MapService.php?method=", ready for the method
// name to follow directly.
std::optional<std::string> base(const pf::Object& service, MapServiceDelegate* delegate, Server kind) {
    if (!delegate) return std::nullopt;
    std::optional<std::string> server;
    if (kind == Server::Menu) server = delegate->serverForMenuOfService(service);
    // Asked when no menu server was named, and for Service requests, which do not ask for one.
    if (!server) server = delegate->serverForService(service);
    std::optional<std::string> path = delegate->pathForService(service);
    if (!server || !path) return std::nullopt;
    return *server + "/" + *path + "/MapService.php?method=";
}

void appendIfNotEmpty(std::string& address, const char* name, const std::optional<std::string>& value) {
    // The leading "&" fits anywhere, since "?method=" is already in the address.
    if (value && !value->empty()) address += std::string("&") + name + "=" + *value;
}

void appendProductAndVersion(std::string& address, const pf::Object& service, MapServiceDelegate& delegate,
                             Version version) {
    appendIfNotEmpty(address, "productid", delegate.productIDForService(service));
    // Map and pressure-level requests carry separate versions under the same parameter name.
    appendIfNotEmpty(address, "version", version == Version::Map ? delegate.versionForService(service)
                                                                 : delegate.versionForGribService(service));
}

std::optional<std::string> menuAddress(const pf::Object& service, MapServiceDelegate* delegate, const char* method,
                                       Version version) {
    std::optional<std::string> address = base(service, delegate, Server::Menu);
    if (!address) return std::nullopt;
    *address += method;
    // The delegate is not null here, since base gives none without one. An empty language is still
    // sent, unlike an empty product id or version.
    if (auto language = delegate->languageForService(service)) *address += "&language=" + *language;
    if (auto locale = delegate->localeForService(service)) *address += "&locale=" + locale->identifier();
    appendProductAndVersion(*address, service, *delegate, version);
    return address;
}

}  // namespace

std::optional<std::string> MapRequestAddress::menu(const pf::Object& service, MapServiceDelegate* delegate) {
    return menuAddress(service, delegate, "getParameters", Version::Map);
}

std::optional<std::string> MapRequestAddress::gribMenu(const pf::Object& service, MapServiceDelegate* delegate) {
    return menuAddress(service, delegate, "getGribParameters", Version::Grib);
}

std::optional<std::string> MapRequestAddress::frameList(const pf::Object& service, MapServiceDelegate* delegate,
                                                        const std::string& layerID) {
    std::optional<std::string> address = base(service, delegate, Server::Service);
    if (!address) return std::nullopt;
    *address += "getDtgsForParameter&parameter=" + urlencode(layerID);
    appendProductAndVersion(*address, service, *delegate, Version::Map);
    return address;
}

// For layer "t2m" at level 850 the method part reads
// "getDtgsForGribParameter&parameter=t2m&pressurelevel=850"; product id and the pressure-level
// version follow when not empty.
std::optional<std::string> MapRequestAddress::gribFrameList(const pf::Object& service, MapServiceDelegate* delegate,
                                                            const std::string& layerID, std::int32_t pressureLevel) {
    std::optional<std::string> address = base(service, delegate, Server::Service);
    if (!address) return std::nullopt;
    *address += "getDtgsForGribParameter&parameter=" + urlencode(layerID) +
                "&pressurelevel=" + std::to_string(pressureLevel);
    appendProductAndVersion(*address, service, *delegate, Version::Grib);
    return address;
}

}  // namespace vbase
