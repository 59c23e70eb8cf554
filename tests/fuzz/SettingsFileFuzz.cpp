// Feeds arbitrary bytes to the central store's start as its settings file, and what of them reads
// as a property list as the group suite's "location": the start must end with a valid current
// location and never crash, whatever the file and the suite hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ClosedHosts.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// One sandbox for the whole run: its files are put back before each input.
const std::filesystem::path& sandbox() {
    static const std::filesystem::path root = [] {
        auto folder = std::filesystem::temp_directory_path() / ("veltrano-settings-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(folder);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        environment.setMainBundleIdentifier("de.orvenna.veltrano");
        // Each input starts a store of its own; should anything ask for the process's store, it too
        // gets the closed hosts.
        app::DataStore::registerContext(closedhosts::context());
        return folder;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sandbox();
    const auto documents = pf::FileManager::defaultManager().documentsDirectory();
    std::filesystem::remove_all(documents);
    std::filesystem::create_directories(documents);
    {
        std::ofstream file(documents / app::keys::kSettingsFileName, std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto& suite = pf::UserDefaults::suite(app::keys::kGroupSuite);
    suite.removeObjectForKey(app::keys::kSuiteLocation);
    if (auto value = pf::PropertyList::read(std::span<const std::uint8_t>(data, size))) {
        const auto* dict = value->dictionary();
        const auto location = dict ? dict->find("location") : pf::Dictionary::const_iterator{};
        suite.setObject(dict && location != dict->end() ? location->second : *value, app::keys::kSuiteLocation);
    }

    const auto store = app::DataStore::create(closedhosts::context());
    const auto current = store->cityObject();
    if (!current || !current->checkValidity()) std::abort();
    store->writeSettings();
    return 0;
}
