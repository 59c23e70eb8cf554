// The file pass of the store's maintenance over 10,000 cached files in nested folders, beside a
// bare std::filesystem walk that does the same work: list every file, read its own attributes
// and remove those due. Two shapes: nothing due (walk and stat only) and everything due (walk,
// stat and remove; the files are put back outside the timing). Each reports the ratio to its bare
// counterpart, measured in the same run; the time column covers both sides.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Veltrano/shell/maintenance/StoreMaintenance.h"
#include "platform/foundation/Date.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

// 100 folders two levels deep ("a17/b3"), 100 small files each.
void makeTree(const fs::path& root) {
    fs::remove_all(root);
    for (int folder = 0; folder < kFolders; ++folder) {
        const auto dir = root / ("a" + std::to_string(folder / 10)) / ("b" + std::to_string(folder % 10));
        fs::create_directories(dir);
        for (int file = 0; file < kFilesPerFolder; ++file) {
            std::ofstream(dir / ("tile" + std::to_string(file) + ".png")) << "x";
        }
    }
}

fs::path treeRoot() {
    static const fs::path root = fs::temp_directory_path() / ("veltrano-maintenance-bench-" + std::to_string(::getpid()));
    return root;
}

double nanosSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

// The pass as the store runs it for one folder; the number of files deleted.
int storePass(const fs::path& root, pf::Date now) {
    int deleted = 0;
    for (const auto& relative : app::StoreMaintenance::filesBelow(root)) {
        if (app::StoreMaintenance::checkAndDeletePathItem(relative, root, now)) ++deleted;
    }
    return deleted;
}

// The least the pass must do: one walk, lstat each non-folder, remove it when older than the limit.
int barePass(const fs::path& root, double nowSince1970) {
    int deleted = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator walk(root, error), end; !error && walk != end; walk.increment(error)) {
        if (walk->is_directory(error) && !walk->is_symlink(error)) continue;
        struct stat attributes {};
        if (::lstat(walk->path().c_str(), &attributes) != 0) continue;
        const double modified = static_cast<double>(attributes.st_mtim.tv_sec) + attributes.st_mtim.tv_nsec / 1e9;
        if (nowSince1970 - modified <= app::StoreMaintenance::kFileLifetime) continue;
        std::error_code removeError;
        if (fs::remove(walk->path(), removeError)) ++deleted;
    }
    return deleted;
}

// `due`: the clock stands three days after the files were written, so every one is deleted.
void runPass(benchmark::State& state, bool due) {
    const fs::path root = treeRoot();
    makeTree(root);
    const pf::Date now(pf::Date::now().timeIntervalSince1970() + (due ? 3 * 86400.0 : 0));
    const double nowSince1970 = now.timeIntervalSince1970();
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const int deletedByStore = storePass(root, now);
        ours += nanosSince(start);
        if (due) {
            state.PauseTiming();
            makeTree(root);
            state.ResumeTiming();
        }
        start = std::chrono::steady_clock::now();
        const int deletedBare = barePass(root, nowSince1970);
        bare += nanosSince(start);
        if (deletedByStore != deletedBare) state.SkipWithError("the two passes deleted different files");
        if (due) {
            state.PauseTiming();
            makeTree(root);
            state.ResumeTiming();
        }
    }
    fs::remove_all(root);
    state.counters["files"] = kFolders * kFilesPerFolder;
    state.counters["ratio_to_raw"] = bare > 0 ? ours / bare : 0;
}

void BM_CleanupFileSystemNothingDue(benchmark::State& state) { runPass(state, false); }
void BM_CleanupFileSystemAllDue(benchmark::State& state) { runPass(state, true); }

}  // namespace

BENCHMARK(BM_CleanupFileSystemNothingDue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanupFileSystemAllDue)->Unit(benchmark::kMillisecond)->Iterations(5);
