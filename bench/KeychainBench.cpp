// A keychain write and read of one credential (an update of its value, then reading it back)
// against a bare atomic write of a file of the same value, in the same iterations.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/services/Keychain.h"

namespace {

namespace fs = std::filesystem;

double nanosPerIteration(std::chrono::steady_clock::duration elapsed, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

// An OAuth2 credential's size: two tokens, a type and an expiry.
const pf::Data kCredential(480, 0x5A);

const fs::path& sandbox() {
    static const fs::path made = [] {
        const fs::path folder = fs::temp_directory_path() / "veltrano-keychain-bench";
        fs::remove_all(folder);
        fs::create_directories(folder);
        pf::Environment::current().setSandboxRoot(folder);
        pf::Environment::current().setMainBundleIdentifier("de.orvenna.veltrano");
        pf::Keychain::defaultKeychain().add({"netatmo", "user@example.org", kCredential, pf::Keychain::Accessibility::Always});
        return folder;
    }();
    return made;
}

void BM_KeychainWriteAndRead(benchmark::State& state) {
    const fs::path& folder = sandbox();
    pf::Keychain& keychain = pf::Keychain::defaultKeychain();
    const pf::Data& credential = kCredential;

    // Disk flushes vary with what else the machine writes, so each iteration times both, one
    // after the other, and the ratio compares like with like.
    const fs::path bareFile = folder / "bare.bin";
    std::chrono::steady_clock::duration ours{}, bare{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (keychain.update("netatmo", "user@example.org", credential)) state.SkipWithError("update failed");
        benchmark::DoNotOptimize(keychain.read("netatmo", "user@example.org"));
        const auto between = std::chrono::steady_clock::now();
        state.PauseTiming();
        benchmark::DoNotOptimize(pf::FileManager::defaultManager().writeAtomically(bareFile, credential));
        bare += std::chrono::steady_clock::now() - between;
        state.ResumeTiming();
        ours += between - start;
    }
    state.counters["ratio_to_raw"] = nanosPerIteration(ours, state.iterations()) / nanosPerIteration(bare, state.iterations());
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

BENCHMARK(BM_KeychainWriteAndRead)->Unit(benchmark::kMicrosecond);
