#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/services/PhotoAsset.h"
#include "platform/services/PhotoAssetCollection.h"
#include "platform/services/PhotoLibrary.h"

namespace pf {

// The user and their photos around the library, as a test or the demo scripts them: the answer
// to the permission prompt, photos and videos already in the library (hidden ones too), and what
// the library holds, whatever the application may see. Impossible input is refused with an error.
class PhotoLibrarySimulator {
public:
    static constexpr const char* kErrorDomain = "PhotoLibrarySimulator";

    explicit PhotoLibrarySimulator(PhotoLibrary& library = PhotoLibrary::sharedPhotoLibrary());

    // How often the application asked while the prompt would show.
    int promptRequests() const;
    bool isPromptPending() const;
    // The user's choice: authorized, limited or denied; the waiting handlers hear it on a worker
    // thread. Refused without a prompt or with another status.
    Error answerPrompt(PhotoAuthorizationStatus choice);
    // As the settings (or parental controls) change it; waiting handlers hear it too.
    void setAuthorizationStatus(PhotoAuthorizationStatus status);

    // A photo (a picture file) or video (a movie file) the user took; its identifier, or none
    // with `error` set when the file holds neither.
    std::optional<std::string> addAsset(const std::filesystem::path& file, Date creationDate, bool hidden = false,
                                        Error* error = nullptr);

    std::vector<PhotoAssetCollection> albums() const;
    std::vector<PhotoAsset> assets() const;
    // The identifiers of an album's assets, in order; empty for an unknown album.
    std::vector<std::string> assetsInAlbum(const std::string& albumIdentifier) const;

private:
    void settle(PhotoAuthorizationStatus status);

    PhotoLibrary& library_;
};

}  // namespace pf
