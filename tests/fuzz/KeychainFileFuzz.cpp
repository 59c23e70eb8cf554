// Feeds arbitrary bytes to the keychain as its file, sealed or from before sealing, beside a key
// file that always holds the same key (the seeds' sealed items open under it). The keychain either
// reads it, and then keeps every item it read when it writes the file again, or keeps the file
// aside as it was and goes on without what it could not read; it never crashes, an item added
// afterwards is always read back, and no file it writes holds a value in the clear.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/services/Keychain.h"
#include "platform/services/KeychainKey.h"
#include "tests/support/KeptAside.h"

namespace {

namespace fs = std::filesystem;

// The seeds under tests/fixtures/fuzz/keychain named sealed-* were sealed under it.
constexpr std::string_view kFuzzKey = "fixed key of the keychain fuzzer";
static_assert(kFuzzKey.size() == 32);

// Removed when the run ends, as it would otherwise stay in memory.
struct Folder {
    fs::path path;
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const fs::path& folder() {
    static const Folder made = [] {
        // The keychain flushes every write to disk; in memory that costs next to nothing, so a
        // minute of fuzzing tries ten times the inputs.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        return Folder{base / ("veltrano-keychain-fuzz-" + std::to_string(::getpid()))};
    }();
    return made.path;
}

void check(bool condition) {
    if (!condition) std::abort();
}

void write(const fs::path& file, const void* bytes, std::size_t size) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// A file the keychain wrote is always sealed: no entry carries a value of its own.
void checkSealed(const fs::path& file) {
    const auto stored = pf::PropertyList::readFile(file);
    check(stored && (*stored)["version"].integerValue() == 2);
    for (const pf::Value& entry : *(*stored)["items"].array()) check(entry["value"].isNull() && entry["sealed"].data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fs::remove_all(folder());
    const fs::path file = folder() / "Keychains" / "fuzz.keychain";
    write(file, data, size);
    write(pf::KeychainKey::fileFor(file), kFuzzKey.data(), kFuzzKey.size());

    const pf::Data added{'f', 'u', 'z', 'z', '-', 's', 'e', 'c', 'r', 'e', 't'};
    std::optional<pf::Keychain::Item> stored;
    {
        pf::Keychain keychain(file);
        pf::Error error;
        stored = keychain.read("service", "account", &error);
        check(stored.has_value() == !error);
        // What could not be read is kept aside as it came, never overwritten.
        if (error.code() == pf::Keychain::kDecodeError)
            check(pf::FileManager::defaultManager().readFile(testsupport::keptAside(file).value_or(fs::path{})) ==
                  pf::Data(data, data + size));
        const pf::Error addedError = keychain.add({"fuzz-service", "fuzz-account", added});
        check(!addedError || addedError.code() == pf::Keychain::kDuplicateItemError);
        if (!addedError) checkSealed(file);
    }
    // What the file held and what was added both come back from the written file.
    pf::Keychain reopened(file);
    const auto again = reopened.read("service", "account");
    check(again.has_value() == stored.has_value());
    if (stored) check(again->value == stored->value && again->accessibility == stored->accessibility);
    check(reopened.read("fuzz-service", "fuzz-account").has_value());
    // The log lines an input leaves would read to the leak check as memory kept, which then
    // scans the whole heap after every input.
    pf::CrashReporter::shared().clear();
    return 0;
}
