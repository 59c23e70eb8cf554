/*
 * Exercises the photo library from two sides: the app's calls, which ask for access, fetch and
 * submit change blocks, and a simulated user, who answers the prompt, sets the access status and
 * adds files. A change block hands out identifiers while it runs, and the tests use them for
 * fetches once the completion has reported success. The fixture's helpers wait for each completion
 * and check its thread: changes complete off the main thread, images arrive on it. The last two
 * tests do without the fixture, because their files must be in place before the library is
 * obtained.
 */
#include "platform/services/PhotoLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Environment.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImageManager.h"
#include "platform/services/PhotoLibrarySimulator.h"
#include "tests/support/CompletionOutcome.h"
#include "tests/support/KeptAside.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Status = pf::PhotoAuthorizationStatus;
using Type = pf::PhotoAssetCollection::Type;

// Builds a test image from tightly packed rows of three bytes a pixel, so 40 by 30 gives 3600
// bytes with a row length of 120. The result of fromPixels is dereferenced unchecked, so pass only
// sizes it accepts.
pf::Image picture(int width, int height) {
    pf::Data pixels(static_cast<std::size_t>(width) * height * 3);
    // The cast keeps the low eight bits, so the pattern wraps: byte 36 is 252 and byte 37 is 259 -
    // 256 = 3.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    return *pf::Image::fromPixels(width, height, pf::Image::PixelLayout::RGB8, static_cast<std::size_t>(width) * 3, pixels);
}

// The opening of an ISO media file: an "ftyp" box and an empty "moov" box.
fs::path movieFile(const fs::path& folder) {
    // The explicit lengths 20 and 8 are needed because a string built from a plain literal would
    // end at the first zero byte. The literal is split after \x14 because a hex escape swallows
    // every hex digit that follows, and the f of ftyp is one.
    const std::string bytes = std::string("\0\0\0\x14" "ftypqt  \0\0\0\0qt  ", 20) + std::string("\0\0\0\x08moov", 8);
    const fs::path file = folder / "clip.mov";
    // The result is true in a condition when the write failed, so EXPECT_FALSE means that the file
    // is there.
    EXPECT_FALSE(pf::FileManager::defaultManager().writeAtomically(file, pf::Data(bytes.begin(), bytes.end())));
    return file;
}

// Makes fetch options with a predicate of one argument. An unsupported format throws from
// setPredicate, and so out of this helper, before there is a fetch.
pf::PhotoFetchOptions where(const std::string& format, pf::Value argument) {
    pf::PhotoFetchOptions options;
    options.setPredicate(format, std::move(argument));
    return options;
}

class PhotoLibraryTest : public ::testing::Test {
protected:
    using ChangeOutcome = testsupport::CompletionOutcome<bool, pf::Error>;

    // Sets the status directly, without a prompt. Tests that don't care how access was granted
    // start with this.
    void allow() { user.setAuthorizationStatus(Status::Authorized); }

    // Submits the block and waits for its completion. The tests' blocks write identifiers into
    // locals captured by reference, so those locals may be read only after this returns. EXPECT is
    // used because the ASSERT macros need a function that returns void.
    std::tuple<bool, pf::Error> change(pf::PhotoLibrary::ChangeBlock block) {
        ChangeOutcome outcome;
        library.performChanges(std::move(block), outcome.receiver());
        EXPECT_TRUE(outcome.wait());
        EXPECT_FALSE(outcome.onMainThread);
        return outcome.values;
    }

    // Waits for one image request and returns its image, which is a null pointer when there is
    // none. The info dictionary is copied out only if the caller passes a place for it.
    std::shared_ptr<pf::Image> requestImage(const pf::PhotoAsset& asset, pf::ImageManager::Size size,
                                            pf::ImageManager::ContentMode mode, pf::Dictionary* info = nullptr) {
        pf::ImageManager::ImageRequestOptions options;
        // The size test compares width and height to the pixel, so the request asks for an exact
        // resize.
        options.resizeMode = pf::ImageManager::ImageRequestOptions::ResizeMode::Exact;
        options.deliveryMode = pf::ImageManager::ImageRequestOptions::DeliveryMode::HighQualityFormat;
        testsupport::CompletionOutcome<std::shared_ptr<pf::Image>, pf::Dictionary> outcome;
        pf::ImageManager::defaultManager().requestImageForAsset(asset, size, mode, options, outcome.receiver());
        EXPECT_TRUE(outcome.wait());
        EXPECT_TRUE(outcome.onMainThread);
        if (info) *info = std::get<1>(outcome.values);
        return std::get<0>(outcome.values);
    }

    // The environment comes first so that the library and the simulator below are obtained inside
    // it; members are built in this order and destroyed in reverse.
    testsupport::TestEnvironment environment;
    pf::PhotoLibrary& library = pf::PhotoLibrary::sharedPhotoLibrary();
    pf::PhotoLibrarySimulator user;
};

// Follows a first save from the undecided status through the prompt, the creation of an album and
// a picture put into it.
TEST_F(PhotoLibraryTest, AFirstSaveWhileUndeterminedPromptsAndCreatesTheAlbum) {
    EXPECT_EQ(pf::PhotoLibrary::authorizationStatus(), Status::NotDetermined);
    testsupport::CompletionOutcome<Status> answered;
    pf::PhotoLibrary::requestAuthorization(answered.receiver());
    EXPECT_TRUE(user.isPromptPending());
    EXPECT_EQ(user.promptRequests(), 1);
    // Before the user has answered, a fetch gives an empty result instead of an error.
    EXPECT_TRUE(library.fetchAssetCollections(Type::Album, pf::PhotoAssetCollection::kSubtypeAny).empty());

    // A false result means that the simulator took the answer; it would return an error if no
    // prompt were showing.
    ASSERT_FALSE(user.answerPrompt(Status::Authorized));
    ASSERT_TRUE(answered.wait());
    EXPECT_FALSE(answered.onMainThread);
    EXPECT_EQ(std::get<0>(answered.values), Status::Authorized);

    // The same options are used twice: they find nothing now and exactly one album at the end of
    // the test.
    const auto byTitle = where("title=%@", "Veltrano");
    ASSERT_TRUE(library.fetchAssetCollections(Type::Album, pf::PhotoAssetCollection::kSubtypeAny, byTitle).empty());
    std::string albumID;
    const auto [created, createError] = change([&](pf::PhotoLibraryChanges& changes) {
        // The identifier is known inside the block, before the change is complete. It is kept for
        // the fetch below and for the next change.
        albumID = changes.createAssetCollection("Veltrano").localIdentifier;
    });
    ASSERT_TRUE(created) << createError.description();
    const auto albums = library.fetchAssetCollectionsWithLocalIdentifiers({albumID});
    ASSERT_EQ(albums.size(), 1u);
    EXPECT_EQ(albums[0].localizedTitle, "Veltrano");

    std::string assetID;
    const auto [saved, saveError] = change([&](pf::PhotoLibraryChanges& changes) {
        auto placeholder = changes.createAssetFromImage(picture(40, 30));
        // A failed ASSERT here leaves only the block, not the test; the checks after the change
        // still run.
        ASSERT_TRUE(placeholder);
        assetID = placeholder->localIdentifier;
        // The album exists from the earlier change while the picture is only being created in this
        // one. Both are named by identifier in the same way.
        changes.addAssets(albumID, {assetID});
    });
    ASSERT_TRUE(saved) << saveError.description();
    const auto inAlbum = library.fetchAssetsInAssetCollection(albums[0]);
    ASSERT_EQ(inAlbum.size(), 1u);
    EXPECT_EQ(inAlbum[0].localIdentifier, assetID);
    EXPECT_EQ(inAlbum[0].mediaType, pf::PhotoAsset::MediaType::Image);
    EXPECT_EQ(inAlbum[0].pixelWidth, 40);
    EXPECT_EQ(library.fetchAssetCollections(Type::Album, pf::PhotoAssetCollection::kSubtypeAny, byTitle).size(), 1u);
}

// Uses three assets of different ages, one of them hidden, to check predicates, sort keys and the
// hidden filter together.
TEST_F(PhotoLibraryTest, FetchesByTitleIdentifierAndSortKeysLeaveHiddenAssetsOut) {
    allow();
    const pf::Date now = pf::Date::now();
    const auto older = user.addAsset(testsupport::TestEnvironment::fixture("images/rgb.png"), now.dateByAddingTimeInterval(-60));
    // The last argument marks the asset as hidden, and it is also the newest, so it comes last
    // when sorted by date.
    const auto hidden = user.addAsset(testsupport::TestEnvironment::fixture("images/rgb.jpg"), now, true);
    const auto video = user.addAsset(movieFile(environment.sandbox()), now.dateByAddingTimeInterval(-120));
    ASSERT_TRUE(older && hidden && video);
    std::vector<std::string> albums;
    ASSERT_TRUE(std::get<0>(change([&](pf::PhotoLibraryChanges& changes) {
        // The identifiers are stored in the order of creation: 0 is Veltrano, 1 is Holidays and 2
        // is Clouds. The checks below rely on these positions.
        for (const char* title : {"Veltrano", "Holidays", "Clouds"}) albums.push_back(changes.createAssetCollection(title).localIdentifier);
        changes.addAssets(albums[0], {*older, *hidden, *video});
    })));

    const auto found = library.fetchAssetCollections(Type::Album, pf::PhotoAssetCollection::kSubtypeAny,
                                                     where("title = %@", "Holidays"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].localIdentifier, albums[1]);

    pf::PhotoFetchOptions byName;
    // The flag true sorts in ascending order. The expected titles differ from the order of
    // creation, so an ignored sort key would show.
    byName.setSortDescriptors({{"localizedTitle", true}});
    std::vector<std::string> titles;
    for (const auto& album : library.fetchAssetCollections(Type::Album, pf::PhotoAssetCollection::kSubtypeAny, byName))
        titles.push_back(album.localizedTitle);
    EXPECT_EQ(titles, (std::vector<std::string>{"Clouds", "Holidays", "Veltrano"}));
    // Albums made by the app must not turn up among the smart albums.
    EXPECT_TRUE(library.fetchAssetCollections(Type::SmartAlbum, pf::PhotoAssetCollection::kSubtypeAny).empty());

    const auto byID = library.fetchAssets(where("localIdentifier=%@", *older));
    ASSERT_EQ(byID.size(), 1u);
    EXPECT_EQ(byID[0].creationDate, now.dateByAddingTimeInterval(-60));
    // Naming a hidden asset by its exact identifier does not bring it back; the filter applies as
    // well as the predicate.
    EXPECT_TRUE(library.fetchAssets(where("localIdentifier=%@", *hidden)).empty());

    pf::PhotoFetchOptions byDate;
    byDate.setSortDescriptors({{"creationDate", true}});
    byDate.setIncludeHiddenAssets(true);
    const auto veltrano = library.fetchAssetCollectionsWithLocalIdentifiers({albums[0]}).at(0);
    // An album counts the assets a fetch with the same options would see.
    EXPECT_EQ(veltrano.estimatedAssetCount, 2);
    // The album holds three assets, one of them hidden. The default options count 2, and these
    // options, which include hidden ones, count 3.
    EXPECT_EQ(library.fetchAssetCollectionsWithLocalIdentifiers({albums[0]}, byDate).at(0).estimatedAssetCount, 3);
    // Ascending by date gives the video at -120 s, the older picture at -60 s and the hidden one
    // at 0 s, hence positions 0 and 2 below.
    const auto all = library.fetchAssetsInAssetCollection(veltrano, byDate);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].localIdentifier, *video);
    EXPECT_EQ(all[2].localIdentifier, *hidden);
    EXPECT_EQ(library.fetchAssets().size(), 2u);
    // The predicate takes the media type as a plain number. It picks one of the two visible
    // assets.
    EXPECT_EQ(library.fetchAssets(where("mediaType == %@", 2)).size(), 1u);

    // Both refusals come as exceptions while the options are being set up. The sort key is refused
    // although pixelWidth is a field that assets have.
    EXPECT_THROW(where("title CONTAINS %@", "V"), pf::Exception);
    EXPECT_THROW(byName.setSortDescriptors({{"pixelWidth", true}}), pf::Exception);
}

// Checks how the requested size, the content mode and the picture's own size together decide the
// answer.
TEST_F(PhotoLibraryTest, TheImageManagerAnswersTheRequestedSize) {
    allow();
    std::string square, wide;
    ASSERT_TRUE(std::get<0>(change([&](pf::PhotoLibraryChanges& changes) {
        square = changes.createAssetFromImage(picture(400, 400))->localIdentifier;
        wide = changes.createAssetFromImage(picture(200, 100))->localIdentifier;
    })));
    const auto squareAsset = library.fetchAssetsWithLocalIdentifiers({square}).at(0);
    const auto wideAsset = library.fetchAssetsWithLocalIdentifiers({wide}).at(0);
    using Mode = pf::ImageManager::ContentMode;
    // Holds a pointer to the asset, so the assets fetched above must outlive the table.
    struct Case {
        const pf::PhotoAsset* asset;
        pf::ImageManager::Size size;
        Mode mode;
        int width, height;
    };
    // Fit takes the smaller of the two scales and Fill the larger, but neither goes above 1. For
    // 200 by 100 asked as 100 by 100 the scales are 0.5 and 1: Fit gives 100 by 50, Fill 200 by
    // 100. Asked as 50 by 50 they are 0.25 and 0.5, so Fill gives 100 by 50. The 400 square asked
    // at 800 stays at 400.
    const Case cases[] = {
        {&squareAsset, {100, 100}, Mode::AspectFit, 100, 100},
        {&wideAsset, {100, 100}, Mode::AspectFit, 100, 50},
        {&wideAsset, {100, 100}, Mode::AspectFill, 200, 100},
        {&wideAsset, {50, 50}, Mode::AspectFill, 100, 50},
        {&squareAsset, {800, 800}, Mode::AspectFit, 400, 400},
        {&squareAsset, pf::ImageManager::kMaximumSize, Mode::AspectFit, 400, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + " " + std::to_string(c.width));
        auto image = requestImage(*c.asset, c.size, c.mode);
        // This must be an ASSERT, since the next lines dereference the pointer.
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
    }
}

TEST_F(PhotoLibraryTest, VideosComeAsPlayerItemsAndNeverAsPictures) {
    allow();
    // Both are optional because creating an asset from a file can be refused on the spot, which
    // leaves the optional empty.
    std::optional<pf::PhotoObjectPlaceholder> video, notVideo;
    ASSERT_TRUE(std::get<0>(change([&](pf::PhotoLibraryChanges& changes) {
        video = changes.createAssetFromVideoAtFile(movieFile(environment.sandbox()));
        // A picture offered as a video yields no placeholder, yet the change as a whole still
        // succeeds with the real video in it.
        notVideo = changes.createAssetFromVideoAtFile(testsupport::TestEnvironment::fixture("images/rgb.png"));
    })));
    ASSERT_TRUE(video);
    EXPECT_FALSE(notVideo);
    const auto asset = library.fetchAssetsWithLocalIdentifiers({video->localIdentifier}).at(0);
    EXPECT_EQ(asset.mediaType, pf::PhotoAsset::MediaType::Video);

    pf::Dictionary info;
    // The request still completes: it delivers a null image and puts the reason into the info
    // dictionary under kErrorKey.
    EXPECT_FALSE(requestImage(asset, {100, 100}, pf::ImageManager::ContentMode::AspectFit, &info));
    EXPECT_TRUE(info.count(pf::ImageManager::kErrorKey));

    testsupport::CompletionOutcome<std::shared_ptr<pf::PlayerItem>, pf::Dictionary> played;
    pf::ImageManager::defaultManager().requestPlayerItemForVideo(asset, {}, played.receiver());
    ASSERT_TRUE(played.wait());
    ASSERT_TRUE(std::get<0>(played.values));
    // The player item refers to a file, which must exist by the time the completion has run.
    EXPECT_TRUE(pf::FileManager::defaultManager().fileExists(std::get<0>(played.values)->file()));
}

// Checks that a refused or failed change leaves neither entries nor files behind, first for
// missing access and then for a bad step inside the block.
TEST_F(PhotoLibraryTest, AChangeHappensWhollyOrNotAtAll) {
    using Code = pf::PhotoLibrary::ErrorCode;
    struct Case {
        const char* what;
        Status status;
        Code code;
    };
    // An undecided status is refused with the same code as a denied one; only the restricted
    // status has its own.
    const Case refusals[] = {{"undecided", Status::NotDetermined, Code::kAccessUserDenied},
                             {"denied", Status::Denied, Code::kAccessUserDenied},
                             {"restricted", Status::Restricted, Code::kAccessRestricted}};
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.what);
        user.setAuthorizationStatus(c.status);
        // Shows whether the block was called at all. Without access the change must fail before it
        // runs, not after.
        bool ran = false;
        const auto [success, error] = change([&](pf::PhotoLibraryChanges&) { ran = true; });
        EXPECT_FALSE(success);
        EXPECT_FALSE(ran);
        EXPECT_EQ(error, pf::Error(pf::PhotoLibrary::kErrorDomain, c.code));
    }

    allow();
    const auto [success, error] = change([&](pf::PhotoLibraryChanges& changes) {
        changes.createAssetCollection("Veltrano");
        const auto photo = changes.createAssetFromImage(picture(4, 4));
        // The two steps before this one are valid, but the unknown album makes the whole change
        // fail and takes them back.
        changes.addAssets("no-such-album/L0/040", {photo->localIdentifier});
    });
    EXPECT_FALSE(success);
    EXPECT_EQ(error.code(), pf::PhotoLibrary::kInvalidRequest);
    EXPECT_TRUE(user.albums().empty());
    EXPECT_TRUE(user.assets().empty());
    // The entry alone is not enough: the picture's file must not stay behind either. If the folder
    // can't be listed, value_or turns that into an empty list, which passes.
    EXPECT_TRUE(pf::FileManager::defaultManager().contentsOfDirectory(environment.sandbox() / "Media" / "PhotoLibrary" / "Assets")
                    .value_or(std::vector<std::string>{})
                    .empty());

    std::string albumID, photoID;
    ASSERT_TRUE(std::get<0>(change([&](pf::PhotoLibraryChanges& changes) {
        albumID = changes.createAssetCollection("Veltrano").localIdentifier;
        photoID = changes.createAssetFromImage(picture(4, 4))->localIdentifier;
        // Album and picture are both created in this same change, and the identifiers of both can
        // already be used together.
        changes.addAssets(albumID, {photoID});
    })));
    EXPECT_EQ(user.assetsInAlbum(albumID), std::vector<std::string>{photoID});
    // One of the two identifiers is unknown, so nothing is deleted and the known picture stays.
    EXPECT_FALSE(std::get<0>(change([&](pf::PhotoLibraryChanges& changes) { changes.deleteAssets({photoID, "gone/L0/001"}); })));
    EXPECT_EQ(user.assets().size(), 1u);
    // Deleting the picture also takes it out of the album. The album itself remains, empty, until
    // the next change deletes it.
    ASSERT_TRUE(std::get<0>(change([&](pf::PhotoLibraryChanges& changes) { changes.deleteAssets({photoID}); })));
    EXPECT_TRUE(user.assetsInAlbum(albumID).empty());
    ASSERT_TRUE(std::get<0>(change([&](pf::PhotoLibraryChanges& changes) { changes.deleteAssetCollections({albumID}); })));
    EXPECT_TRUE(user.albums().empty());
}

TEST_F(PhotoLibraryTest, WhatTheUserCanAnswerAndAddIsChecked) {
    EXPECT_TRUE(user.answerPrompt(Status::Authorized));  // no prompt showing
    // The request needs no completion; an empty one still brings up the prompt that the answers
    // below refer to.
    pf::PhotoLibrary::requestAuthorization({});
    // Restricted and NotDetermined are no answers a user can give. Refusing them leaves the prompt
    // open, so the Limited answer afterwards is still taken.
    EXPECT_TRUE(user.answerPrompt(Status::Restricted));
    EXPECT_TRUE(user.answerPrompt(Status::NotDetermined));
    EXPECT_FALSE(user.answerPrompt(Status::Limited));
    EXPECT_EQ(pf::PhotoLibrary::authorizationStatus(), Status::Limited);

    pf::Error error;
    EXPECT_FALSE(user.addAsset(environment.sandbox() / "missing.png", pf::Date::now(), false, &error));
    EXPECT_TRUE(error);
    const fs::path text = environment.sandbox() / "notes.txt";
    ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(text, pf::Data{'h', 'i'}));
    // This file exists, unlike the one before, but its content is neither a picture nor a video,
    // so it is refused too.
    EXPECT_FALSE(user.addAsset(text, pf::Date::now(), false, &error));
    EXPECT_TRUE(user.assets().empty());
}

TEST(PhotoLibraryFileTest, AnUnreadableLibraryFileIsMovedAsideAndTheLibraryStartsEmpty) {
    testsupport::TestEnvironment environment;
    const fs::path folder = environment.sandbox() / "Media" / "PhotoLibrary";
    ASSERT_FALSE(pf::FileManager::defaultManager().createDirectory(folder));
    // Two letters are not a property list. They are written before the simulator is made, so that
    // the library meets them when it loads.
    ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(folder / "Photos.plist", pf::Data{'x', 'y'}));
    pf::PhotoLibrarySimulator user;
    EXPECT_TRUE(user.albums().empty());
    EXPECT_TRUE(testsupport::keptAside(folder / "Photos.plist"));
}

// The index names each picture by its file in the assets folder, which the library reads and
// deletes: a name leading anywhere else marks the index as damaged, so nothing outside is touched.
TEST(PhotoLibraryFileTest, AnIndexNamingAFileOutsideTheAssetsFolderIsDamaged) {
    // The flag says whether the asset should be listed. Only a bare file name passes:
    // "sub/plain.png" stays inside the assets folder and names a real file, but is refused all the
    // same.
    const std::vector<std::pair<std::string, bool>> cases{
        {"plain.png", true}, {"../../../outside.png", false}, {"/outside.png", false},
        {"sub/plain.png", false}, {"..", false}, {"", false},
    };
    for (const auto& [file, listed] : cases) {
        SCOPED_TRACE("file \"" + file + "\"");
        // Each case gets its own sandbox, so an index moved aside or a file deleted in one case
        // can't affect the next.
        testsupport::TestEnvironment environment;
        auto& files = pf::FileManager::defaultManager();
        const fs::path folder = environment.sandbox() / "Media" / "PhotoLibrary";
        ASSERT_FALSE(files.createDirectory(folder / "Assets" / "sub"));
        // The files that the relative names could lead to are all created, so a refusal can't be
        // put down to a missing file.
        for (const fs::path& picture : {folder / "Assets" / "plain.png", folder / "Assets" / "sub" / "plain.png",
                                        environment.sandbox() / "outside.png"})
            ASSERT_FALSE(files.writeAtomically(picture, pf::Data{'p', 'n', 'g'}));
        // All fields but the file name are the same in each case, so the name alone decides the
        // outcome.
        const pf::Value asset = pf::Dictionary{{"id", "A/L0/001"}, {"mediaType", 1}, {"creationDate", pf::Date(1.8e9)},
                                               {"width", 1}, {"height", 1}, {"file", file}};
        const pf::Value index = pf::Dictionary{{"version", 1}, {"assets", pf::Array{asset}}, {"collections", pf::Array{}}};
        ASSERT_TRUE(pf::PropertyList::writeFile(folder / "Photos.plist", index, pf::PropertyList::Format::Binary));

        pf::PhotoLibrary& library = pf::PhotoLibrary::sharedPhotoLibrary();
        // The simulator is a temporary; the status it sets stays with the library. Without access
        // the fetch below would be empty for the accepted name too.
        pf::PhotoLibrarySimulator(library).setAuthorizationStatus(Status::Authorized);
        const auto assets = library.fetchAssets();
        ASSERT_EQ(assets.size(), listed ? 1u : 0u);
        EXPECT_EQ(testsupport::keptAside(folder / "Photos.plist").has_value(), !listed);
        // The accepted name is followed to the end: deleting the asset must remove exactly the
        // file it names.
        if (listed) {
            testsupport::CompletionOutcome<bool, pf::Error> removed;
            library.performChanges([&](pf::PhotoLibraryChanges& changes) { changes.deleteAssets({assets[0].localIdentifier}); },
                                   removed.receiver());
            ASSERT_TRUE(removed.wait());
            EXPECT_TRUE(std::get<0>(removed.values));
            EXPECT_FALSE(files.fileExists(folder / "Assets" / "plain.png"));
        }
        // Checked in every case, including after the deletion: neither the file outside nor the
        // one in the subfolder may be touched.
        EXPECT_TRUE(files.fileExists(environment.sandbox() / "outside.png"));
        EXPECT_TRUE(files.fileExists(folder / "Assets" / "sub" / "plain.png"));
    }
}

}  // namespace
