// Feeds arbitrary bytes to the photo album as picture data: decoding, saving into the album with
// access allowed, and the JPEG round trip. Data that decodes is saved; data that does not fails
// with -774; neither may crash or hang.
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enterSandbox();
    using Album = app::PHPhotoLibraryVeltrano;
    const pf::Data bytes(data, data + size);
    const auto image = Album::convertDataToImage(bytes);
    if (static_cast<bool>(Album::freshenImageToJPEG(image)) != static_cast<bool>(image)) __builtin_trap();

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
    if (!image && (saved || error.code() != Album::kUndecodableImageData)) __builtin_trap();
    if (image && !saved && error.code() == Album::kUndecodableImageData) __builtin_trap();
    // The library grows with every picture; empty it now and then so runs stay quick.
    if (saved && data[0] % 16 == 0) {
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
    return 0;
}
