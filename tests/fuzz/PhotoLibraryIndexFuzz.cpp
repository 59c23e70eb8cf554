// Feeds arbitrary bytes to the photo library as its index ("Photos.plist"). Every input goes
// through the index's reading: what it accepts names each asset's picture by a plain file name in
// the assets folder, never a path that leads out of it. A few (FewInputs.h) also open a library
// over the bytes with access allowed: it lists what the reading accepted, or moves the file aside
// and starts empty; a new album and the removal of an asset are written without losing any other
// album or asset. Nothing may crash.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "FewInputs.h"
#include "FreshSandbox.h"
#include "platform/foundation/PropertyList.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PhotoLibrarySimulator.h"

namespace {

namespace fs = std::filesystem;
using Contents = pf::PhotoLibrary::Contents;

// A library costs a few hundred readings (its own queue, the index written twice).
constexpr std::uint32_t kLibraryOneIn = 16;

void check(bool rule) {
    if (!rule) std::abort();
}

// Whether the path the library makes of an asset's file names a file directly in its assets folder.
bool inAssetsFolder(const std::string& file) {
    static const fs::path assets = "/sandbox/Media/PhotoLibrary/Assets";
    const fs::path path = (assets / file).lexically_normal();
    return path.parent_path() == assets && path.has_filename() && file.find('\0') == std::string::npos;
}

// Runs the change on the library's queue and waits for its answer.
bool change(pf::PhotoLibrary& library, pf::PhotoLibrary::ChangeBlock block) {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<bool> outcome;
    library.performChanges(std::move(block), [&](bool success, pf::Error) {
        const std::lock_guard lock(mutex);
        outcome = success;
        answered.notify_one();
    });
    std::unique_lock lock(mutex);
    answered.wait(lock, [&] { return outcome.has_value(); });
    return *outcome;
}

std::optional<Contents> stored(const fs::path& index) {
    const auto value = pf::PropertyList::readFile(index);
    return value ? pf::PhotoLibrary::decodeContents(*value) : std::nullopt;
}

// A library over the bytes as its index.
void open(const std::uint8_t* data, std::size_t size, const std::optional<Contents>& read) {
    // Each library reads its index once: every one gets a sandbox of its own.
    const fs::path folder = freshsandbox::enter("photo-index") / "Media" / "PhotoLibrary";
    fs::create_directories(folder);
    const fs::path index = folder / "Photos.plist";
    std::ofstream(index, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    pf::PhotoLibrary& library = pf::PhotoLibrary::sharedPhotoLibrary();
    pf::PhotoLibrarySimulator(library).setAuthorizationStatus(pf::PhotoAuthorizationStatus::Authorized);
    pf::PhotoFetchOptions everything;
    everything.setIncludeHiddenAssets(true);
    const auto assets = library.fetchAssets(everything);
    const auto albums = library.fetchAssetCollections(pf::PhotoAssetCollection::Type::Album, pf::PhotoAssetCollection::kSubtypeAny);
    // A damaged index is kept aside, never overwritten.
    check(read.has_value() || (assets.empty() && albums.empty() && !fs::exists(index)));
    if (read) check(assets.size() == read->assets.size());
    for (const auto& album : albums) {
        check(library.fetchAssetsInAssetCollection(album, everything).size() <= assets.size());
    }

    const std::size_t collections = read ? read->collections.size() : 0;
    if (!change(library, [](pf::PhotoLibraryChanges& changes) { changes.createAssetCollection("Fuzz"); })) return;
    const auto grown = stored(index);
    check(grown && grown->assets.size() == assets.size() && grown->collections.size() == collections + 1);
    if (assets.empty()) return;
    if (!change(library, [&](pf::PhotoLibraryChanges& changes) { changes.deleteAssets({assets.front().localIdentifier}); })) return;
    const auto shrunk = stored(index);
    check(shrunk && shrunk->assets.size() + 1 == assets.size() && shrunk->collections.size() == collections + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = pf::PropertyList::read(std::span<const std::uint8_t>(data, size));
    const auto read = value ? pf::PhotoLibrary::decodeContents(*value) : std::nullopt;
    if (read) {
        for (const auto& asset : read->assets) check(inAssetsFolder(asset.file));
    }
    if (fewinputs::chosen(read.has_value(), data, size, kLibraryOneIn)) open(data, size, read);
    return 0;
}
