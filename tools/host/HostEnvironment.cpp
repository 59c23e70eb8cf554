#include "tools/host/HostEnvironment.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string_view>

#include "Veltrano/shell/store/SettingsKeys.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserDefaults.h"
#include "tools/host/HostClock.h"

namespace host {

namespace {

// What the host itself writes into the output folder and its gallery: pictures. The sandbox below
// has owners that sweep their own folders.
constexpr std::array<std::string_view, 1> kWrittenExtensions{".png"};

}  // namespace

pf::Error HostEnvironment::prepare(const HostOptions& options) {
    const pf::FileManager& files = pf::FileManager::defaultManager();
    const std::filesystem::path sandbox = std::filesystem::absolute(options.out / "sandbox");
    if (const pf::Error error = files.createDirectory(sandbox)) return error;
    pf::Environment& environment = pf::Environment::current();
    environment.setClock(std::make_shared<HostClock>());
    // A killed run leaves its pictures' unfinished writes (".<name>.png.XXXXXX") for good
    // otherwise. Only those: the folder may be one of the user's, beside their own dot-files.
    for (const auto& folder : {options.out, options.out / "gallery"})
        files.removeStaleTemporaryFiles(folder, false, nullptr, kWrittenExtensions);
    environment.setSandboxRoot(sandbox);
    environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
    environment.setLocaleIdentifier(kLocale);
    if (options.language) environment.setPreferredLocalization(*options.language);
    setUnits(options.units);
    return {};
}

std::string HostEnvironment::language() { return pf::Environment::current().preferredLocalization(); }

bool HostEnvironment::useStandardLook() {
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    bool changed = defaults.stringForKey(app::keys::kLastTheme) != std::optional<std::string>(app::keys::kThemeStandard);
    if (changed) defaults.setObject(pf::Value(std::string(app::keys::kThemeStandard)), app::keys::kLastTheme);
    for (const char* key : {app::keys::kThresholdMin, app::keys::kThresholdMax}) {
        if (defaults.objectForKey(key).isNull()) continue;
        defaults.removeObjectForKey(key);
        changed = true;
    }
    return changed;
}

// The application's first values: on a metric locale everything 0 but wind in km/h (2);
// otherwise °F, mph, inHg and inches. Altitude starts in metres either way.
void HostEnvironment::setUnits(HostOptions::Units units) {
    bool metric = units == HostOptions::Units::Metric;
    if (units == HostOptions::Units::Locale) metric = pf::Locale(pf::Environment::current().localeIdentifier()).usesMetricSystem();
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setInteger(metric ? 0 : 1, vbase::kKeyTemperature);
    defaults.setInteger(metric ? 2 : 4, vbase::kKeyWind);
    defaults.setInteger(metric ? 0 : 1, vbase::kKeyPressure);
    defaults.setInteger(metric ? 0 : 1, vbase::kKeyPrecipiration);
    defaults.setInteger(0, vbase::kKeyAltitude);
}

}  // namespace host
