// Feeds arbitrary bytes to the map service as each of its stored configuration files: the map
// configuration cache and the frame-list cache its delegate names, and the background map's
// "config.plist" in the tile cache. The service reads what it can, starts empty where it cannot,
// stores a new configuration over any of them, and never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FreshSandbox.h"
#include "VeltranoBaseFramework/data/protocols/MapServiceDelegate.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuFeedParser.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"

namespace {

namespace fs = std::filesystem;

void check(bool condition) {
    if (!condition) std::abort();
}

class Host : public vbase::MapServiceDelegate {
public:
    explicit Host(fs::path folder) : folder_(std::move(folder)) {}
    std::optional<std::string> serverForService(const pf::Object&) override { return std::nullopt; }
    std::optional<std::string> pathForService(const pf::Object&) override { return std::nullopt; }
    void didFinishDownloadWithResult(const pf::Object&, const pf::Array&) override {}
    std::optional<fs::path> urlForMenuConfigCacheOfService(const pf::Object&) override { return folder_ / "config.plist"; }
    std::optional<fs::path> urlForProductionCacheOfService(const pf::Object&) override {
        return folder_ / "production.plist";
    }

private:
    fs::path folder_;
};

// The service keeps what it read in the state of its caches folder, so every input gets a sandbox
// of its own.
fs::path freshSandbox() {
    const fs::path sandbox = freshsandbox::enter("map-config");
    pf::Environment::current().setMainBundleIdentifier("de.orvenna.veltrano");
    return sandbox;
}

void write(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pf::RunLoop::main();
    freshSandbox();
    const fs::path caches = pf::FileManager::defaultManager().cachesDirectory();
    write(caches / "config.plist", data, size);
    write(caches / "production.plist", data, size);
    const auto root = vbase::MapService::getRootDirectory();
    check(root.has_value());
    write(*root / "map" / "config.plist", data, size);

    auto host = std::make_shared<Host>(caches);
    auto service = std::make_shared<vbase::MapService>();
    service->setServiceDelegate(host);
    const pf::Dictionary config = service->config();
    const pf::Dictionary frames = service->mapParameterProductionCache();
    for (const auto& [layer, entry] : frames) (void)service->fetchMapParameterProductionFromCacheForParameter(layer);
    (void)service->fetchMapParameterProductionFromCacheForParameter("rad_t");

    // A menu of one layer arrives with its configuration: it replaces the stored one whatever that
    // held (a menu without layers is a failed transfer and replaces nothing).
    auto parser = std::make_shared<vbase::MapMenuFeedParser>();
    pf::Dictionary arrived = config;
    arrived["version"] = pf::Value("7");
    parser->setConfig(arrived);
    service->didFinishDownloadWithResult(*parser, pf::Array{pf::Value(pf::Dictionary{{"name", pf::Value("rad_t")}})});
    pf::RunLoop::main().runUntilIdle();
    check(service->config() == arrived);
    return 0;
}
