// A keychain write and read of one credential (an update of its value, then reading it back)
// against the same work done bare, in the same iterations: the item list changed in memory,
// written out as one file (service, account, value and accessibility of each item, by hand)
// through a synced temporary file renamed over the old one and a synced folder, as the keychain
// keeps its file, then the item copied back out of the list. The keychain reads its file once
// and answers reads from memory, so the bare read does not touch the disk either.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "platform/foundation/Environment.h"
#include "platform/services/Keychain.h"

namespace {

namespace fs = std::filesystem;

double nanosPerIteration(std::chrono::steady_clock::duration elapsed, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

// An OAuth2 credential's size: two tokens, a type and an expiry.
const pf::Data kCredential(480, 0x5A);
constexpr const char* kService = "netatmo";
constexpr const char* kAccount = "user@example.org";

const fs::path& sandbox() {
    static const fs::path made = [] {
        const fs::path& folder = benchfolder::of("veltrano-keychain-bench");
        pf::Environment::current().setSandboxRoot(folder);
        pf::Environment::current().setMainBundleIdentifier("de.orvenna.veltrano");
        pf::Keychain::defaultKeychain().add({kService, kAccount, kCredential, pf::Keychain::Accessibility::Always});
        return folder;
    }();
    return made;
}

// The bare keychain: its items in memory and a file that holds them.
class BareKeychain {
public:
    explicit BareKeychain(fs::path file) : file_(std::move(file)) {
        items_.push_back({kService, kAccount, kCredential, pf::Keychain::Accessibility::Always});
    }

    bool update(const std::string& service, const std::string& account, const pf::Data& value) {
        auto changed = items_;
        const auto found = find(changed, service, account);
        if (found == changed.end()) return false;
        found->value = value;
        if (!write(changed)) return false;
        items_ = std::move(changed);
        return true;
    }

    std::optional<pf::Keychain::Item> read(const std::string& service, const std::string& account) {
        const auto found = find(items_, service, account);
        if (found == items_.end()) return std::nullopt;
        return *found;
    }

private:
    static std::vector<pf::Keychain::Item>::iterator find(std::vector<pf::Keychain::Item>& items,
                                                          const std::string& service, const std::string& account) {
        return std::find_if(items.begin(), items.end(),
                            [&](const pf::Keychain::Item& item) { return item.service == service && item.account == account; });
    }

    static void append(std::vector<std::uint8_t>& out, const void* bytes, std::uint32_t size) {
        const auto* length = reinterpret_cast<const std::uint8_t*>(&size);
        out.insert(out.end(), length, length + sizeof size);
        out.insert(out.end(), static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + size);
    }

    bool write(const std::vector<pf::Keychain::Item>& items) const {
        std::vector<std::uint8_t> bytes;
        for (const auto& item : items) {
            append(bytes, item.service.data(), static_cast<std::uint32_t>(item.service.size()));
            append(bytes, item.account.data(), static_cast<std::uint32_t>(item.account.size()));
            append(bytes, item.value.data(), static_cast<std::uint32_t>(item.value.size()));
            const auto accessibility = static_cast<std::uint8_t>(item.accessibility);
            append(bytes, &accessibility, 1);
        }
        std::string temporary = (file_.parent_path() / ("." + file_.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) return false;
        bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::fchmod(fd, S_IRUSR | S_IWUSR);
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        ok = ok && ::rename(temporary.c_str(), file_.c_str()) == 0;
        if (!ok) ::unlink(temporary.c_str());
        const int folder = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
        return ok;
    }

    fs::path file_;
    std::vector<pf::Keychain::Item> items_;
};

void BM_KeychainWriteAndRead(benchmark::State& state) {
    const fs::path& folder = sandbox();
    pf::Keychain& keychain = pf::Keychain::defaultKeychain();
    BareKeychain bare(folder / "bare.keychain");

    // Disk flushes vary with what else the machine writes, so each iteration times both, one
    // after the other, and the ratio compares like with like.
    std::chrono::steady_clock::duration ours{}, bareTime{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (keychain.update(kService, kAccount, kCredential)) state.SkipWithError("update failed");
        benchmark::DoNotOptimize(keychain.read(kService, kAccount));
        const auto between = std::chrono::steady_clock::now();
        state.PauseTiming();
        const auto bareStart = std::chrono::steady_clock::now();
        if (!bare.update(kService, kAccount, kCredential)) state.SkipWithError("bare update failed");
        benchmark::DoNotOptimize(bare.read(kService, kAccount));
        bareTime += std::chrono::steady_clock::now() - bareStart;
        state.ResumeTiming();
        ours += between - start;
    }
    state.counters["ratio_to_raw"] =
        nanosPerIteration(ours, state.iterations()) / nanosPerIteration(bareTime, state.iterations());
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

BENCHMARK(BM_KeychainWriteAndRead)->Unit(benchmark::kMicrosecond);
