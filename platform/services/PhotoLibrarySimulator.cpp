/*
 * Plays the user's side of a photo library: it settles the permission prompt, puts picture and
 * movie files in, and reads back what is stored. It keeps no state of its own but reaches into the
 * private members of the PhotoLibrary it refers to, under that library's mutex. Both ways of
 * changing the status meet in settle, while an added file goes in as a PhotoLibraryChanges handed
 * to the library's apply.
 */
#include "platform/services/PhotoLibrarySimulator.h"

#include <algorithm>

#include "platform/foundation/DispatchQueue.h"

namespace pf {

namespace {

Error refusal(std::string reason) {
    return Error::withDescription(PhotoLibrarySimulator::kErrorDomain, 1, std::move(reason));
}

}  // namespace

PhotoLibrarySimulator::PhotoLibrarySimulator(PhotoLibrary& library) : library_(library) {}

int PhotoLibrarySimulator::promptRequests() const {
    std::lock_guard lock(library_.mutex_);
    return library_.promptRequests_;
}

bool PhotoLibrarySimulator::isPromptPending() const {
    std::lock_guard lock(library_.mutex_);
    return !library_.promptHandlers_.empty();
}

Error PhotoLibrarySimulator::answerPrompt(PhotoAuthorizationStatus choice) {
    // The choice is checked before the prompt, so NotDetermined is refused with this reason even
    // when no prompt is showing.
    if (choice != PhotoAuthorizationStatus::Authorized && choice != PhotoAuthorizationStatus::Limited &&
        choice != PhotoAuthorizationStatus::Denied)
        return refusal("the prompt offers full access, limited access or a refusal");
    if (!isPromptPending()) return refusal("no permission prompt is showing");
    settle(choice);
    return {};
}

void PhotoLibrarySimulator::setAuthorizationStatus(PhotoAuthorizationStatus status) { settle(status); }

void PhotoLibrarySimulator::settle(PhotoAuthorizationStatus status) {
    std::vector<std::function<void(PhotoAuthorizationStatus)>> waiting;
    {
        std::lock_guard lock(library_.mutex_);
        library_.status_ = status;
        // NotDetermined answers nothing, so the handlers stay queued for a later status. Any other
        // status empties the list under the lock, which also ends the pending prompt.
        if (status != PhotoAuthorizationStatus::NotDetermined) waiting.swap(library_.promptHandlers_);
    }
    // Handlers are queued, not called here, so one that uses the library again does not run inside
    // this call.
    for (auto& handler : waiting) {
        DispatchQueue::global().async([handler = std::move(handler), status] {
            if (handler) handler(status);
        });
    }
}

std::optional<std::string> PhotoLibrarySimulator::addAsset(const std::filesystem::path& file, Date creationDate,
                                                           bool hidden, Error* error) {
    PhotoLibraryChanges changes;
    auto placeholder = changes.createAssetFromImageAtFile(file);
    // The file is tried as a video only when it gave no picture.
    if (!placeholder) placeholder = changes.createAssetFromVideoAtFile(file);
    if (!placeholder) {
        if (error) *error = refusal("the file holds neither a picture nor a video");
        return std::nullopt;
    }
    Error failure = library_.apply(changes);
    if (!failure) {
        std::lock_guard lock(library_.mutex_);
        // A change carries neither date nor hidden mark, so both are set on the stored asset,
        // found by the placeholder's identifier, and the contents are stored a second time.
        for (auto& stored : library_.contents_.assets) {
            if (stored.asset.localIdentifier != placeholder->localIdentifier) continue;
            stored.asset.creationDate = creationDate;
            stored.asset.hidden = hidden;
        }
        failure = library_.storeLocked(library_.contents_);
    }
    if (error) *error = failure;
    if (failure) return std::nullopt;
    return placeholder->localIdentifier;
}

std::vector<PhotoAssetCollection> PhotoLibrarySimulator::albums() const {
    std::lock_guard lock(library_.mutex_);
    library_.loadLocked();
    std::vector<PhotoAssetCollection> albums;
    for (const auto& stored : library_.contents_.collections) {
        albums.push_back(stored.collection);
        // The count goes into the returned copy; the stored collection stays as it was.
        albums.back().estimatedAssetCount = library_.countLocked(stored, true);
    }
    return albums;
}

std::vector<PhotoAsset> PhotoLibrarySimulator::assets() const {
    std::lock_guard lock(library_.mutex_);
    library_.loadLocked();
    std::vector<PhotoAsset> assets;
    for (const auto& stored : library_.contents_.assets) assets.push_back(stored.asset);
    return assets;
}

std::vector<std::string> PhotoLibrarySimulator::assetsInAlbum(const std::string& albumIdentifier) const {
    std::lock_guard lock(library_.mutex_);
    library_.loadLocked();
    for (const auto& stored : library_.contents_.collections) {
        if (stored.collection.localIdentifier == albumIdentifier) return stored.assets;
    }
    return {};
}

}  // namespace pf
