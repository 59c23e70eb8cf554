// Feeds arbitrary bytes to the warning settings as AlertConfig.plist over the 28 warn types of
// the feed server (7 types at levels 1 to 4): the screen loads them, a row is tapped and the tick
// button pressed, and the warning service filters a warning of every type and level with what
// was stored. The screen must never crash, never write before a tap, never store an empty or
// incomplete list, and always end with one choice per warn type.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Veltrano/forecast/warnings/SettingsDVAlertsViewController.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoProxy.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/warnings/OVWarnInfoDescriptor.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/table/TableView.h"

namespace {

constexpr int kTypes = 7;
constexpr int kLevels = 4;

// One sandbox and one store for the whole run, with the warn types as the proxy's archive.
std::shared_ptr<app::DataStore>& store() {
    static std::shared_ptr<app::DataStore> made = [] {
        auto folder = std::filesystem::temp_directory_path() / ("veltrano-alert-config-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(folder);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        environment.setMainBundleIdentifier("de.orvenna.veltrano");
        std::filesystem::create_directories(pf::FileManager::defaultManager().documentsDirectory());
        pf::Array list;
        for (int type = 1; type <= kTypes; ++type) {
            for (int level = 1; level <= kLevels; ++level) {
                auto text = std::make_shared<vbase::OVWarnInfoDescriptor>();
                text->setWarnId(type);
                text->setSeverity(level);
                text->setTitle("Type " + std::to_string(type));
                text->setExtendedTitle("Type " + std::to_string(type) + ", level " + std::to_string(level));
                text->setLongDescription("Mind the weather.");
                list.emplace_back(std::static_pointer_cast<pf::Object>(text));
            }
        }
        pf::KeyedArchiver::archiveRootObject(pf::Value(list), vbase::OVAlertInfoProxy::archivePath("en", "en_US"));
        app::ShellContext context;
        // Nothing leaves the machine: the services' hosts are the discard port on the loopback address.
        for (auto* host : {&context.settings.contentHost, &context.settings.warningHost, &context.settings.weatherHost})
            *host = "http://127.0.0.1:9";
        auto data = app::DataStore::create(context);
        vbase::OVAlertService::sharedManager().setInfoProxy(std::make_shared<vbase::OVAlertInfoProxy>("en", "en_US"));
        return data;
    }();
    return made;
}

pf::Array everyWarning() {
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

void requireComplete(const std::filesystem::path& file) {
    const auto root = pf::PropertyList::readFile(file);
    const auto usable = root ? vbase::OVAlertService::usableConfig(*root) : std::nullopt;
    if (!usable || usable->size() != kTypes * kLevels) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    store();
    const auto file = pf::FileManager::defaultManager().documentsDirectory() / app::SettingsDVAlertsViewController::kFileName;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // What the service makes of the bytes as they are.
    if (const auto root = pf::PropertyList::readFile(file)) {
        vbase::OVAlertService::filterAlertList(everyWarning(), vbase::OVAlertService::usableConfig(*root));
    }
    auto screen = std::make_shared<app::SettingsDVAlertsViewController>();
    screen->loadViewIfNeeded();
    if (screen->descriptorConfig().size() != kTypes * kLevels) std::abort();
    // Loading writes nothing: whatever the file held is still there until a tap.
    {
        std::ifstream in(file, std::ios::binary);
        const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (held != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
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
    return 0;
}
