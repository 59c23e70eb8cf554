// Feeds arbitrary bytes to the remote configuration's store file. It reads as the values it holds,
// which it then writes and reads back unchanged, or it is moved aside and reads as none; the
// values read answer every typed question without crashing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/services/RemoteConfigStore.h"
#include "platform/services/RemoteConfigValue.h"

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path made = [] {
        auto path = std::filesystem::temp_directory_path() / ("veltrano-remote-config-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return made;
}

void check(bool condition) {
    if (!condition) std::abort();
}

std::size_t askEveryType(const pf::Dictionary& values) {
    std::size_t seen = 0;
    for (const auto& [key, value] : values) {
        const pf::RemoteConfigValue read(value, pf::RemoteConfigValue::Source::Remote);
        seen += read.stringValue().value_or("").size() + static_cast<std::size_t>(read.boolValue());
        seen += static_cast<std::size_t>(read.numberValue().value_or(0) != 0);
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    const std::filesystem::path file = folder() / "RemoteConfig.plist";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    const auto stored = pf::RemoteConfigStore::read(file);
    if (!stored) {
        check(!std::filesystem::exists(file));
        return 0;
    }
    askEveryType(stored->active);
    if (stored->fetched) askEveryType(*stored->fetched);
    const std::filesystem::path copy = folder() / "copy" / "RemoteConfig.plist";
    check(!stored->write(copy));
    const auto again = pf::RemoteConfigStore::read(copy);
    check(again && again->active == stored->active && again->fetched == stored->fetched);
    check(again->lastFetch.has_value() == stored->lastFetch.has_value());
    return 0;
}
