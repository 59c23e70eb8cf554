// Feeds arbitrary bytes to the warning settings as AlertConfig.plist over the 28 warn types of
// the feed server (7 types at levels 1 to 4). Every input goes through the reading the warning
// service and the screen share: the configuration it makes of them filters a warning of every
// type and level. A few (FewInputs.h) also reach the screen: it loads them, a row is tapped
// and the tick button pressed, and the service filters with what was stored. The screen must
// never crash, never write before a tap (a file that holds no choices is only kept aside), never
// store an empty or incomplete list, and always end with one choice per warn type.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>

#include "ClosedHosts.h"
#include "FewInputs.h"
#include "WarnTypeTexts.h"
#include "Veltrano/forecast/warnings/SettingsDVAlertsViewController.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/table/TableView.h"
#include "tests/support/KeptAside.h"

namespace {

constexpr int kTypes = 7;
constexpr int kLevels = 4;

// A screen costs a few hundred readings.
constexpr std::uint32_t kScreenOneIn = 64;

// One sandbox and one store for the whole run, with the warn types' texts archived.
void setUp() {
    static const bool done = [] {
        auto folder = std::filesystem::temp_directory_path() / ("veltrano-alert-config-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(folder);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        environment.setMainBundleIdentifier("de.orvenna.veltrano");
        std::filesystem::create_directories(pf::FileManager::defaultManager().documentsDirectory());
        closedhosts::store();
        warntypetexts::install(kTypes, kLevels);
        return true;
    }();
    (void)done;
}

pf::Array makeEveryWarning() {
    pf::Array alerts;
    for (int type = 1; type <= kTypes; ++type) {
        for (int level = 1; level <= kLevels; ++level) {
            auto alert = std::make_shared<vbase::OVAlertDescriptor>();
            alert->setType(type);
            alert->setSeverity(level);
            alerts.emplace_back(std::static_pointer_cast<pf::Object>(alert));
        }
    }
    return alerts;
}

// Made once: the filter only reads them.
const pf::Array& everyWarning() {
    static const pf::Array alerts = makeEveryWarning();
    return alerts;
}

void requireComplete(const std::filesystem::path& file) {
    const auto root = pf::PropertyList::readFile(file);
    const auto usable = root ? vbase::OVAlertService::usableConfig(*root) : std::nullopt;
    if (!usable || usable->size() != kTypes * kLevels) std::abort();
}

// The screen over the bytes as the file: loading, a tap and the tick button. `usable` tells
// whether the bytes hold a list of choices.
void layOut(const std::uint8_t* data, std::size_t size, bool usable) {
    const auto file = pf::FileManager::defaultManager().documentsDirectory() / app::SettingsDVAlertsViewController::kFileName;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto screen = std::make_shared<app::SettingsDVAlertsViewController>();
    screen->loadViewIfNeeded();
    if (screen->descriptorConfig().size() != kTypes * kLevels) std::abort();
    // Loading writes nothing: a list of choices is still there until a tap, and anything else has
    // been kept aside as it was (and goes, so the run leaves no pile of them).
    {
        const auto aside = testsupport::keptAside(file);
        if (aside.has_value() == usable || std::filesystem::exists(file) != usable) std::abort();
        std::ifstream in(usable ? file : *aside, std::ios::binary);
        const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (held != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
        if (aside) std::filesystem::remove(*aside);
    }
    const int section = size > 0 ? data[0] % kTypes : 0;
    const int row = size > 1 ? data[1] % kLevels : 0;
    screen->didSelectRowAtIndexPath(screen->tableView(), {section, row});
    requireComplete(file);
    screen->tickPressed();
    requireComplete(file);
    const auto root = pf::PropertyList::readFile(file);
    const auto kept = vbase::OVAlertService::filterAlertList(everyWarning(), vbase::OVAlertService::usableConfig(*root));
    // The tick button turns every choice the same way: all kept or none.
    if (!kept.empty() && kept.size() != kTypes * kLevels) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUp();
    // What the service makes of the bytes as they are.
    std::optional<pf::Array> usable;
    if (const auto root = pf::PropertyList::read(std::span<const std::uint8_t>(data, size))) {
        usable = vbase::OVAlertService::usableConfig(*root);
        const auto kept = vbase::OVAlertService::filterAlertList(everyWarning(), usable);
        if (kept.size() > everyWarning().size()) std::abort();
    }
    if (fewinputs::chosen(usable.has_value(), data, size, kScreenOneIn)) layOut(data, size, usable.has_value());
    return 0;
}
