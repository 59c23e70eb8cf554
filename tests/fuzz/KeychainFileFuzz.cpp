// Feeds arbitrary bytes to the keychain as its file. The keychain either reads it, and then keeps
// every item it read when it writes the file again, or moves it aside and goes on empty; it never
// crashes, and an item added afterwards is always read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/services/Keychain.h"

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path made = [] {
        auto path = std::filesystem::temp_directory_path() / ("veltrano-keychain-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return made;
}

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    const std::filesystem::path file = folder() / "fuzz.keychain";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    std::optional<pf::Keychain::Item> stored;
    {
        pf::Keychain keychain(file);
        pf::Error error;
        stored = keychain.read("service", "account", &error);
        const bool unreadable = error.code() == pf::Keychain::kDecodeError;
        check(stored.has_value() == !error);
        // An unreadable file is moved aside, never overwritten.
        check(!unreadable || !std::filesystem::exists(file));
        const pf::Error added = keychain.add({"fuzz-service", "fuzz-account", pf::Data{1, 2, 3}});
        check(!added || added.code() == pf::Keychain::kDuplicateItemError);
    }
    // What the file held and what was added both come back from the written file.
    pf::Keychain reopened(file);
    const auto again = reopened.read("service", "account");
    check(again.has_value() == stored.has_value());
    if (stored) check(again->value == stored->value && again->accessibility == stored->accessibility);
    check(reopened.read("fuzz-service", "fuzz-account").has_value());
    return 0;
}
