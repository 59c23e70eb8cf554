/*
 * Checks access to the device's photo library, finds or makes albums, and saves, deletes and reads
 * back pictures and videos. No state is kept between calls: what a request needs is captured by
 * value in its callbacks, because the library may answer after the caller has returned. Saves and
 * most reads pass through checkAuthorizationStatus first, then fetch directly or queue a change. A
 * change has two halves, a block that requests the work and a completion that reports it, and they
 * share small heap values to pass on what the block found. Failures made here carry the class's
 * own codes; those of a change carry the library's error.
 */
#include "Veltrano/media/photos/PHPhotoLibraryVeltrano.h"

#include <iostream>

#include "platform/foundation/Exception.h"
#include "platform/services/PhotoFetchOptions.h"
#include "platform/services/PhotoLibrary.h"

namespace app {

namespace {

using Type = pf::PhotoAssetCollection::Type;
using Status = pf::PhotoAuthorizationStatus;
using FoundOrMade = std::function<void(std::optional<pf::PhotoAssetCollection> album, pf::Error error)>;

constexpr const char* kRestrictedLine = "Access is restricted: Maybe parental controls are turned on ?";
constexpr const char* kDeniedLine = "User denied an access to library";
constexpr const char* kNoAccessLine =
    "Impossible to access the Photo Library, please make sure that you don't expilicitly deneid access or there is "
    "no specific parenthal control enabled !";

// Each enumerator has its own case and there is no default, so a compiler that warns about
// unhandled enumerators can point out a newly added code that still lacks a text.
const char* errorText(PHPhotoLibraryVeltrano::ErrorCode code) {
    switch (code) {
        case PHPhotoLibraryVeltrano::kAccessRestricted: return kNoAccessLine;
        case PHPhotoLibraryVeltrano::kAccessDenied: return "Access is manually restricted by User.";
        case PHPhotoLibraryVeltrano::kAccessJustAsked:
            return "Failed to force authorize an access to photo library. Check parenthal controls.";
        case PHPhotoLibraryVeltrano::kUndecodableImageData:
            return "Problem converting NSData into UIImage, please make sure that data is not corrupted.";
        case PHPhotoLibraryVeltrano::kNoCollectionFound: return "Unable to delete collection. Found collection is nil";
        case PHPhotoLibraryVeltrano::kNoAssetFound: return "Unable to delete an asset. No assets found";
    }
    // Reached only by a number cast to ErrorCode that matches none of the enumerators.
    return "";
}

// The user (or whoever runs the demo) reads these on standard output.
void console(const char* line) { std::cout << line << std::endl; }

// Callbacks keep this object as a raw pointer, which relies on the shared library outliving every
// pending change.
pf::PhotoLibrary& library() { return pf::PhotoLibrary::sharedPhotoLibrary(); }

// The value travels as an argument beside the format instead of being spliced into it, so a quote
// or percent sign in a title is not part of the format text.
pf::PhotoFetchOptions where(const char* format, const std::string& argument) {
    pf::PhotoFetchOptions options;
    options.setPredicate(format, argument);
    return options;
}

// Image and video handlers take an information dictionary instead of an error, so their failures
// are packed under the same key that errorWithCode uses.
pf::Dictionary mediaTypeFailure(const char* text) { return pf::Dictionary{{PHPhotoLibraryVeltrano::kErrorKey, text}}; }

// Having neither item is treated as a programming mistake: it is thrown to the caller at once and
// does not go through a completion.
void requireItem(const std::shared_ptr<const pf::Image>& image, const std::optional<pf::URL>& videoFileUrl) {
    if (!image && !videoFileUrl) throw pf::Exception("InvalidArgumentException", "a save needs a picture or a video");
}

// The first album of that type and title, or one made for it; the library's error when making it
// failed.
void findOrCreate(const std::string& title, Type type, FoundOrMade done) {
    pf::PhotoLibrary* photos = &library();
    const auto found = photos->fetchAssetCollections(type, pf::PhotoAssetCollection::kSubtypeAny, where("title=%@", title));
    // An album that exists is handed over before findOrCreate returns, on the calling thread. With
    // several albums of one title the first is taken and none is made.
    if (!found.empty()) {
        done(found.front(), {});
        return;
    }
    // The change block writes the new album's identifier and the completion reads it. Each
    // callback owns a share of the string, so it lives until both are gone.
    auto placeholder = std::make_shared<std::string>();
    photos->performChanges(
        [placeholder, title](pf::PhotoLibraryChanges& changes) {
            *placeholder = changes.createAssetCollection(title).localIdentifier;
        },
        [photos, placeholder, done = std::move(done)](bool, pf::Error error) {
            // The error alone decides here; the success flag is not looked at.
            if (error) {
                done(std::nullopt, error);
                return;
            }
            // The change yields only an identifier, so the finished album has to be fetched by it
            // once the change is through.
            const auto made = photos->fetchAssetCollectionsWithLocalIdentifiers({*placeholder});
            // If that fetch comes back empty, the receiver gets no album together with an empty
            // error, which is why the save below tests the album and not the error.
            done(made.empty() ? std::nullopt : std::optional(made.front()), {});
        });
}

// One change whose block may find nothing to do: then no change is made and the completion hears
// NO with `nothingError`; otherwise the library's answer.
void changeUnlessEmpty(std::function<bool(pf::PhotoLibrary&, pf::PhotoLibraryChanges&)> request, pf::Error nothingError,
                       PHPhotoLibraryVeltrano::Completion completion) {
    pf::PhotoLibrary* photos = &library();
    // Set inside the change block and read in the completion, because the block itself has no way
    // to return a result to it.
    auto nothing = std::make_shared<bool>(false);
    photos->performChanges(
        [photos, nothing, request = std::move(request)](pf::PhotoLibraryChanges& changes) {
            *nothing = !request(*photos, changes);
        },
        [nothing, nothingError = std::move(nothingError), completion = std::move(completion)](bool success, pf::Error error) {
            if (!completion) return;
            // This is tested before the library's own answer: a block that requested nothing may
            // still end as a success, and the caller should hear that nothing was found.
            if (*nothing) {
                completion(false, nothingError);
                return;
            }
            completion(success, error);
        });
}

// Returns false for an empty list without requesting anything; changeUnlessEmpty turns that into
// its "nothing found" error. Otherwise every album in the list goes, not just the first.
bool deleteCollections(const std::vector<pf::PhotoAssetCollection>& found, pf::PhotoLibraryChanges& changes) {
    if (found.empty()) return false;
    std::vector<std::string> doomed;
    for (const auto& album : found) doomed.push_back(album.localIdentifier);
    changes.deleteAssetCollections(std::move(doomed));
    return true;
}

}  // namespace

// The readable text is stored under kErrorKey in the error's dictionary, so receivers can branch
// on the code and still show the text.
pf::Error PHPhotoLibraryVeltrano::errorWithCode(ErrorCode code) {
    return pf::Error(PhotoAlbumErrorDomain, code, pf::Dictionary{{kErrorKey, errorText(code)}});
}

// --- access, saving and deleting

void PHPhotoLibraryVeltrano::checkAuthorizationStatus(StatusHandler handler) {
    // The status is read anew on each call and never cached, so a changed permission is seen by
    // the next request.
    const Status status = pf::PhotoLibrary::authorizationStatus();
    switch (status) {
        case Status::NotDetermined:
            pf::PhotoLibrary::requestAuthorization([handler = std::move(handler)](Status answer) {
                // The error comes with every answer, even a grant. A handler that needs access
                // therefore has to decide by the status, as the save and fetchCollectionsByType
                // do, and not by whether an error is present.
                if (handler) handler(answer, errorWithCode(kAccessJustAsked));
            });
            return;
        case Status::Restricted:
            console(kRestrictedLine);
            if (handler) handler(status, errorWithCode(kAccessRestricted));
            return;
        case Status::Denied:
            console(kDeniedLine);
            if (handler) handler(status, errorWithCode(kAccessDenied));
            return;
        // Covers Authorized and any status not named above, all with an empty error and on the
        // calling thread.
        default:
            if (handler) handler(status, {});
    }
}

void PHPhotoLibraryVeltrano::addNewImage(const std::string& title, std::shared_ptr<const pf::Image> image,
                                         Completion completion) {
    // A null picture ends in the exception of requireItem, since no video is given in its place.
    checkAuthorizationStatusAndSaveImage(title, std::move(image), std::nullopt, std::move(completion));
}

void PHPhotoLibraryVeltrano::addNewImage(const std::string& title, const pf::Data& itemData, Completion completion) {
    auto image = convertDataToImage(itemData);
    if (!image) {
        if (completion) completion(false, errorWithCode(kUndecodableImageData));
        return;
    }
    // The pointer type is spelled out so that it matches the picture overload exactly and the call
    // does not come back to this one.
    addNewImage(title, std::shared_ptr<const pf::Image>(std::move(image)), std::move(completion));
}

void PHPhotoLibraryVeltrano::addNewVideo(const std::string& title, const pf::URL& videoFileUrl, Completion completion) {
    checkAuthorizationStatusAndSaveImage(title, nullptr, videoFileUrl, std::move(completion));
}

void PHPhotoLibraryVeltrano::checkAuthorizationStatusAndSaveImage(const std::string& title,
                                                                  std::shared_ptr<const pf::Image> image,
                                                                  std::optional<pf::URL> videoFileUrl,
                                                                  Completion completion) {
    // Checked before access, so the exception reaches the caller directly and the user is not
    // asked for a save that has nothing to store.
    requireItem(image, videoFileUrl);
    checkAuthorizationStatus([title, image = std::move(image), videoFileUrl = std::move(videoFileUrl),
                              completion = std::move(completion)](Status status, pf::Error error) {
        // Only the status counts: after a fresh grant `error` still holds -773, yet the save goes
        // ahead and that error is dropped.
        if (status == Status::Authorized) {
            saveItemIntoFolder(title, image, videoFileUrl, completion);
            return;
        }
        // These lines matter for an answer the user has just given, which checkAuthorizationStatus
        // passes on without printing anything.
        if (status == Status::Restricted) console(kRestrictedLine);
        if (status == Status::Denied) console(kDeniedLine);
        // The error is the check's own: -771 or -772 for a settled refusal, -773 when the user has
        // just refused.
        if (completion) completion(false, error);
    });
}

void PHPhotoLibraryVeltrano::saveItemIntoFolder(const std::string& title, std::shared_ptr<const pf::Image> image,
                                                std::optional<pf::URL> videoFileUrl, Completion completion) {
    // Repeated here because this method is public and can be called without the access check; the
    // dereference of the picture further down depends on it.
    requireItem(image, videoFileUrl);
    pf::PhotoLibrary* photos = &library();
    // The rest of the save, run once the album is known: at once for an existing album, after a
    // first change for a new one.
    auto save = [photos, image = std::move(image), videoFileUrl = std::move(videoFileUrl),
                 completion = std::move(completion)](std::optional<pf::PhotoAssetCollection> album, pf::Error error) {
        // Without an album there is nothing to add to: the save failed, whatever the library said.
        if (!album) {
            if (completion) completion(false, error);
            return;
        }
        // Shared by the two callbacks below, so that the completion learns that no asset was
        // created even if the change itself ends without an error.
        auto refused = std::make_shared<bool>(false);
        photos->performChanges(
            [album, image, videoFileUrl, refused](pf::PhotoLibraryChanges& changes) {
                // With both items given only the video is stored. The picture is dereferenced only
                // when there is no video, and requireItem has then made sure that it exists.
                const auto created = videoFileUrl ? changes.createAssetFromVideoAtFile(videoFileUrl->filePath())
                                                  : changes.createAssetFromImage(*image);
                // Leaving here skips addAssets, which needs the identifier of a created asset.
                if (!created) {
                    *refused = true;
                    return;
                }
                // Creating and adding belong in the same change, since the identifier used here
                // comes from the request made just above.
                changes.addAssets(album->localIdentifier, {created->localIdentifier});
            },
            [refused, completion](bool, pf::Error changeError) {
                // Success needs both no error and no refusal. A refused video in a change that
                // ends without an error gives (false, empty error), so receivers must read the
                // flag and not only the error.
                if (completion) completion(!changeError && !*refused, changeError);
            });
    };
    // Making a missing album is a change of its own that finishes before the item's change starts,
    // so a new album stays in the library even when the item then fails.
    findOrCreate(title, Type::Album, std::move(save));
}

// Unlike the overload that takes only a title, this one may add an album to the library, and it
// reports `found` as true for one it has just made.
void PHPhotoLibraryVeltrano::findCollectionByName(const std::string& title, Type type, CollectionHandler completed) {
    findOrCreate(title, type, [completed = std::move(completed)](std::optional<pf::PhotoAssetCollection> album, pf::Error error) {
        if (completed) completed(!error, std::move(album));
    });
}

// Returns every album of that title, or an empty list; it neither asks for access nor creates
// anything.
PHPhotoLibraryVeltrano::Collections PHPhotoLibraryVeltrano::findCollectionByName(const std::string& title) {
    return library().fetchAssetCollections(Type::Album, pf::PhotoAssetCollection::kSubtypeAny, where("title=%@", title));
}

// Searches by identifier without regard to the type; the overload with a type also requires the
// album to be of that type.
PHPhotoLibraryVeltrano::Collections PHPhotoLibraryVeltrano::findCollectionById(const std::string& localIdentifier) {
    return library().fetchAssetCollectionsWithLocalIdentifiers({localIdentifier});
}

void PHPhotoLibraryVeltrano::deleteItemFromFolder(const std::string& assetIdentifier, Completion completion) {
    // The check serves to ask an undecided user. Its status is not looked at, so the outcome comes
    // from the lookup and from the library's answer to the change.
    checkAuthorizationStatus([assetIdentifier, completion = std::move(completion)](Status, pf::Error) {
        changeUnlessEmpty(
            [assetIdentifier](pf::PhotoLibrary& photos, pf::PhotoLibraryChanges& changes) {
                std::vector<std::string> doomed;
                for (const auto& asset : photos.fetchAssets(where("localIdentifier=%@", assetIdentifier)))
                    doomed.push_back(asset.localIdentifier);
                // Makes changeUnlessEmpty report -776 instead of the library's answer.
                if (doomed.empty()) return false;
                changes.deleteAssets(std::move(doomed));
                return true;
            },
            errorWithCode(kNoAssetFound), completion);
    });
}

// Goes straight to the change without checkAuthorizationStatus, so an undecided user is not asked
// by this method itself.
void PHPhotoLibraryVeltrano::deleteFolderById(const std::string& collectionIdentifier, Completion completion) {
    changeUnlessEmpty(
        [collectionIdentifier](pf::PhotoLibrary& photos, pf::PhotoLibraryChanges& changes) {
            return deleteCollections(photos.fetchAssetCollectionsWithLocalIdentifiers({collectionIdentifier}), changes);
        },
        errorWithCode(kNoCollectionFound), std::move(completion));
}

void PHPhotoLibraryVeltrano::deleteFolderByName(const std::string& title, Completion completion) {
    changeUnlessEmpty(
        [title](pf::PhotoLibrary& photos, pf::PhotoLibraryChanges& changes) {
            // All matches are collected, so with three albums titled "Trip" all three are deleted,
            // whereas a save into "Trip" uses only the first.
            const auto found = photos.fetchAssetCollections(Type::Album, pf::PhotoAssetCollection::kSubtypeAny,
                                                            where("title=%@", title));
            return deleteCollections(found, changes);
        },
        errorWithCode(kNoCollectionFound), std::move(completion));
}

// Gives null for data that cannot be decoded; otherwise the decoded picture is moved into shared
// ownership without a second decode.
std::shared_ptr<pf::Image> PHPhotoLibraryVeltrano::convertDataToImage(const pf::Data& data) {
    auto image = pf::Image::decode(data);
    if (!image) return nullptr;
    return std::make_shared<pf::Image>(std::move(*image));
}

// Encoding and decoding again gives a new picture that is independent of the one passed in. JPEG
// has no transparency, so see-through parts do not survive the trip.
std::shared_ptr<pf::Image> PHPhotoLibraryVeltrano::freshenImageToJPEG(const std::shared_ptr<const pf::Image>& image) {
    if (!image) return nullptr;
    const auto jpeg = image->jpegData(100);
    if (!jpeg) return nullptr;
    return convertDataToImage(*jpeg);
}

// --- reading

void PHPhotoLibraryVeltrano::fetchCollectionsByType(Type type, bool includeHiddenAssets, bool sortByName,
                                                    CollectionsHandler completion) {
    checkAuthorizationStatus([type, includeHiddenAssets, sortByName, completion = std::move(completion)](Status status,
                                                                                                       pf::Error error) {
        if (status != Status::Authorized) {
            // No list at all means no access, while an empty list means that access was given and
            // no album matched.
            if (completion) completion(std::nullopt, error);
            console(kNoAccessLine);
            return;
        }
        pf::PhotoFetchOptions options;
        options.setIncludeHiddenAssets(includeHiddenAssets);
        // Without this the options carry no sort order, and the albums come as the library returns
        // them.
        if (sortByName) options.setSortDescriptors({{"localizedTitle", true}});
        auto found = library().fetchAssetCollections(type, pf::PhotoAssetCollection::kSubtypeAny, options);
        // The check's error is replaced by an empty one, so the -773 of a fresh grant does not
        // reach the caller together with a valid list.
        if (completion) completion(std::move(found), {});
    });
}

void PHPhotoLibraryVeltrano::fetchAllItemsFromCollection(Type type, const std::string& collectionId, bool sortByDate,
                                                         AssetsHandler completion) {
    checkAuthorizationStatus([type, collectionId, sortByDate, completion = std::move(completion)](Status, pf::Error error) {
        // The fetch has no other effect than its answer, so without a receiver it is skipped.
        if (!completion) return;
        const auto album = findCollectionById(collectionId, type);
        if (!album) {
            completion({}, error);
            return;
        }
        pf::PhotoFetchOptions options;
        if (sortByDate) options.setSortDescriptors({{"creationDate", true}});
        // The check's error is passed on unchanged. Right after the user's first answer even a
        // filled list arrives with -773, so the error is no sign that the list is missing.
        completion(library().fetchAssetsInAssetCollection(*album, options), error);
    });
}

std::optional<pf::PhotoAssetCollection> PHPhotoLibraryVeltrano::findCollectionById(const std::string& localIdentifier,
                                                                                   Type type) {
    const auto found = library().fetchAssetCollections(type, pf::PhotoAssetCollection::kSubtypeAny,
                                                       where("localIdentifier=%@", localIdentifier));
    if (found.empty()) return std::nullopt;
    return found.front();
}

void PHPhotoLibraryVeltrano::imageFromAssetIdentifier(const std::string& localIdentifier, pf::ImageManager::Size size,
                                                      ImageHandler completion) {
    checkAuthorizationStatus([localIdentifier, size, completion = std::move(completion)](Status, pf::Error) {
        const auto found = library().fetchAssets(where("localIdentifier=%@", localIdentifier));
        if (found.empty()) {
            if (completion) completion(nullptr, mediaTypeFailure(kNoSuchAssetText));
            return;
        }
        // Access is checked once more in there; an undecided user has answered by now, so no
        // second question follows.
        imageFromAsset(found.front(), size, completion);
    });
}

void PHPhotoLibraryVeltrano::imageFromAsset(const pf::PhotoAsset& asset, pf::ImageManager::Size size,
                                            ImageHandler completion) {
    checkAuthorizationStatus([asset, size, completion = std::move(completion)](Status, pf::Error) {
        // Tested before the image manager is involved: a video or any other kind of asset gets a
        // null picture and a text under "error".
        if (asset.mediaType != pf::PhotoAsset::MediaType::Image) {
            if (completion) completion(nullptr, mediaTypeFailure(kNotAnImageText));
            return;
        }
        pf::ImageManager::ImageRequestOptions options;
        // Asks for the requested size itself and not a near one, and for quality before speed.
        options.resizeMode = pf::ImageManager::ImageRequestOptions::ResizeMode::Exact;
        options.deliveryMode = pf::ImageManager::ImageRequestOptions::DeliveryMode::HighQualityFormat;
        options.synchronous = false;
        // The call returns before the picture is there, and the completion goes directly to the
        // image manager. Aspect fit keeps the proportions: a 4000 by 3000 picture asked for at 400
        // by 400 fits as 400 by 300.
        pf::ImageManager::defaultManager().requestImageForAsset(asset, size, pf::ImageManager::ContentMode::AspectFit,
                                                                options, completion);
    });
}

void PHPhotoLibraryVeltrano::videoFromAsset(const pf::PhotoAsset& asset, VideoHandler completion) {
    checkAuthorizationStatus([asset, completion = std::move(completion)](Status, pf::Error) {
        // The counterpart of the test in imageFromAsset; here everything but a video is turned
        // away.
        if (asset.mediaType != pf::PhotoAsset::MediaType::Video) {
            if (completion) completion(nullptr, mediaTypeFailure(kNotAVideoText));
            return;
        }
        pf::ImageManager::VideoRequestOptions options;
        options.deliveryMode = pf::ImageManager::VideoRequestOptions::DeliveryMode::HighQualityFormat;
        pf::ImageManager::defaultManager().requestPlayerItemForVideo(asset, options, completion);
    });
}

}  // namespace app
