/*
 * Gathers the webcam service's configuration from the application settings and joins its base
 * addresses with paths, refusing a host that fails the check.
 */
#include "Veltrano/media/webcams/WebCamSettings.h"

#include "Veltrano/media/common/MediaTexts.h"
#include "Veltrano/shell/store/DataStore.h"
#include "platform/foundation/Format.h"
#include "Veltrano/shell/store/ServiceHost.h"
#include "platform/foundation/URL.h"

namespace app {

WebCamSettings WebCamSettings::fromAppSettings(const AppSettings& settings) {
    // Filled by position: the fields are all strings, so a changed order here or in the struct
    // would still compile and mix up hosts and key.
    return {settings.webcamAPIHost, settings.webcamImageHost, settings.webcamPageHost, settings.webcamAPIKey,
            settings.webcamServiceName};
}

WebCamSettings WebCamSettings::current() {
    if (auto store = DataStore::current()) return fromAppSettings(store->context().settings);
    return fromAppSettings(AppSettings::fromBundle());
}

bool WebCamSettings::isAcceptableHost(std::string_view host) {
    const auto url = pf::URL::parse(host);
    if (!url) return false;
    if (!url->path().empty() && url->path() != "/") return false;
    if (url->query() || url->fragment()) return false;
    return isAcceptableServiceScheme(*url);
}

std::optional<std::string> WebCamSettings::address(std::string_view host, std::string_view path) {
    if (!isAcceptableHost(host)) return std::nullopt;
    std::string base(host);
    // The path brings its own slash, so a host ending in one does not yield "//webcam/7".
    if (base.back() == '/') base.pop_back();
    return base + std::string(path);
}

std::string WebCamSettings::creditLine() const {
    return pf::format(MediaTexts::localized("Provided by %@"), serviceName);
}

}  // namespace app
