// Feeds arbitrary bytes to the photo album as picture data. Every input goes through the album's
// decoding; a few (FewInputs.h) also through the JPEG round trip and a save into the album with
// access allowed. A decoded picture survives the round trip; data that decodes is saved, data that
// does not fails with -774; nothing may crash or hang.
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FewInputs.h"
#include "Veltrano/media/photos/PHPhotoLibraryVeltrano.h"
#include "platform/foundation/Environment.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PhotoLibrarySimulator.h"

namespace {

void enterSandbox() {
    static const bool entered = [] {
        const auto folder = std::filesystem::temp_directory_path() / ("veltrano-photo-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        pf::Environment::current().setSandboxRoot(folder);
        pf::PhotoLibrarySimulator().setAuthorizationStatus(pf::PhotoAuthorizationStatus::Authorized);
        return true;
    }();
    (void)entered;
}

using Album = app::PHPhotoLibraryVeltrano;

// A JPEG round trip and a save into the album (its own queue, a picture file and the album's index
// written) cost a few hundred decodings.
constexpr std::uint32_t kSaveOneIn = 64;

// Saves the bytes into the album and checks the answer against the decoding.
void save(const pf::Data& bytes, const std::shared_ptr<pf::Image>& image) {
    enterSandbox();
    const bool decoded = static_cast<bool>(image);
    if (static_cast<bool>(Album::freshenImageToJPEG(image)) != decoded) __builtin_trap();
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool saved = false;
    pf::Error error;
    Album::addNewImage("Veltrano", bytes, [&](bool success, pf::Error reason) {
        const std::lock_guard lock(mutex);
        saved = success;
        error = std::move(reason);
        done = true;
        answered.notify_one();
    });
    std::unique_lock lock(mutex);
    answered.wait(lock, [&] { return done; });
    if (!decoded && (saved || error.code() != Album::kUndecodableImageData)) __builtin_trap();
    if (decoded && !saved && error.code() == Album::kUndecodableImageData) __builtin_trap();
    // Emptied after each save: a library that grows makes every later save write a longer index, and
    // the fuzzer takes each input that leaves more allocated than it found for a leak to look for.
    if (saved) {
        done = false;
        lock.unlock();
        pf::PhotoLibrary& library = pf::PhotoLibrary::sharedPhotoLibrary();
        library.performChanges(
            [&library](pf::PhotoLibraryChanges& changes) {
                std::vector<std::string> assets, albums;
                for (const auto& asset : library.fetchAssets()) assets.push_back(asset.localIdentifier);
                for (const auto& album : Album::findCollectionByName("Veltrano")) albums.push_back(album.localIdentifier);
                changes.deleteAssets(std::move(assets));
                changes.deleteAssetCollections(std::move(albums));
            },
            [&](bool, pf::Error) {
                const std::lock_guard inner(mutex);
                done = true;
                answered.notify_one();
            });
        lock.lock();
        answered.wait(lock, [&] { return done; });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pf::Data bytes(data, data + size);
    const auto image = Album::convertDataToImage(bytes);
    if (fewinputs::chosen(static_cast<bool>(image), data, size, kSaveOneIn)) save(bytes, image);
    return 0;
}
