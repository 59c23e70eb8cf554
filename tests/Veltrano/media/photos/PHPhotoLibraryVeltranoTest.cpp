/*
 * Exercises the album and photo calls of one class against a simulated photo library: access
 * checks, saving, deleting, listing, fetching and image conversion. A test sets the simulated
 * user's authorization, starts a call with the receiver of a CompletionOutcome, answers the access
 * prompt if one is due, waits, then compares the stored values with the simulator's albums and
 * assets. Printed text is part of the expected behaviour and is captured from standard output. The
 * status, albums, assets and prompt count live in the simulator and carry over between steps of
 * one test, so the order of steps and table rows matters.
 */
#include "Veltrano/media/photos/PHPhotoLibraryVeltrano.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/foundation/FileManager.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PhotoLibrarySimulator.h"
#include "tests/support/CompletionOutcome.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Album = app::PHPhotoLibraryVeltrano;
using Status = pf::PhotoAuthorizationStatus;
using Type = pf::PhotoAssetCollection::Type;
using SaveOutcome = testsupport::CompletionOutcome<bool, pf::Error>;

// These three texts are compared with captured standard output as whole strings, so spelling,
// spacing and the final newline must match what the code under test prints.
constexpr const char* kRestrictedLine = "Access is restricted: Maybe parental controls are turned on ?\n";
constexpr const char* kDeniedLine = "User denied an access to library\n";
constexpr const char* kNoAccessLine =
    "Impossible to access the Photo Library, please make sure that you don't expilicitly deneid access or there is "
    "no specific parenthal control enabled !\n";

std::shared_ptr<const pf::Image> picture(int width, int height) {
    // The cast comes first so that the whole product is computed in std::size_t. A picture of 8 by
    // 6 needs 8 * 6 * 3 = 144 bytes.
    pf::Data pixels(static_cast<std::size_t>(width) * height * 3);
    // The narrowing cast wraps at 256, which gives a varied but repeatable pattern: byte 19 is
    // 247, and byte 20 is 260 - 256 = 4.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 13);
    return std::make_shared<pf::Image>(
        *pf::Image::fromPixels(width, height, pf::Image::PixelLayout::RGB8, static_cast<std::size_t>(width) * 3, pixels));
}

// A missing error reads as 0, so the tables below can write 0 for "no error" beside the negative
// codes.
std::int64_t codeOf(const pf::Error& error) { return error ? error.code() : 0; }

class PHPhotoLibraryVeltranoTest : public ::testing::Test {
protected:
    // Sets the status directly, so calls made afterwards find access already granted and raise no
    // prompt.
    void allow() { user.setAuthorizationStatus(Status::Authorized); }

    // The opening of an ISO media file: an "ftyp" box and an empty "moov" box.
    fs::path movieFile() {
        // The explicit lengths 20 and 8 are needed because the text holds zero bytes, at which a
        // plain string literal would end. They equal the sizes written inside the boxes, 0x14 = 20
        // and 0x08 = 8. The literal is split after \x14 because the f of "ftyp" is a hex digit and
        // would otherwise be read as part of the escape.
        const std::string bytes = std::string("\0\0\0\x14" "ftypqt  \0\0\0\0qt  ", 20) + std::string("\0\0\0\x08moov", 8);
        const fs::path file = environment.sandbox() / "clip.mov";
        // The write hands back something that is true on failure, hence EXPECT_FALSE for a write
        // that worked.
        EXPECT_FALSE(pf::FileManager::defaultManager().writeAtomically(file, pf::Data(bytes.begin(), bytes.end())));
        return file;
    }

    // Runs `start` with a completion, answering a pending prompt with `answer`, and waits for it.
    template <class Outcome, class Start>
    void run(Outcome& outcome, Start start, std::optional<Status> answer = std::nullopt) {
        // The call has to start before the prompt is answered, since the call is what raises the
        // prompt. The outcome is passed in by reference because ASSERT macros need a function that
        // returns void.
        start(outcome.receiver());
        if (answer) {
            // Fails when the simulator reports an error for the answer. The ASSERT leaves this
            // helper and not the calling test, which then goes on to its own checks.
            ASSERT_FALSE(user.answerPrompt(*answer));
        }
        ASSERT_TRUE(outcome.wait());
    }

    // Saves one picture and hands back a copy of the success flag and the error. Without an answer
    // no prompt is touched, so the status must already be decided or the wait would have nothing
    // to end it.
    std::tuple<bool, pf::Error> save(const std::string& title, std::shared_ptr<const pf::Image> image,
                                     std::optional<Status> answer = std::nullopt) {
        SaveOutcome outcome;
        run(outcome, [&](auto done) { Album::addNewImage(title, image, done); }, answer);
        return outcome.values;
    }

    // Collects the identifiers of albums whose title matches exactly, in the order the simulator
    // lists them. Titles need not be unique, so the result may hold several entries, or none for
    // an unknown title.
    std::vector<std::string> albumIDs(const std::string& title) const {
        std::vector<std::string> ids;
        for (const auto& album : user.albums())
            if (album.localizedTitle == title) ids.push_back(album.localIdentifier);
        return ids;
    }

    // Makes albums directly through the library, as another application might have.
    std::vector<std::string> makeAlbums(const std::vector<std::string>& titles) {
        std::vector<std::string> ids;
        SaveOutcome made;
        library.performChanges(
            [&](pf::PhotoLibraryChanges& changes) {
                // The identifier is taken from the change request itself, so ids follows the order
                // of titles and tests can index it, even for two albums of the same title.
                for (const auto& title : titles) ids.push_back(changes.createAssetCollection(title).localIdentifier);
            },
            made.receiver());
        // The change block writes to the local ids through a reference, so the helper must not
        // return before the completion has arrived.
        EXPECT_TRUE(made.wait());
        EXPECT_TRUE(std::get<0>(made.values));
        return ids;
    }

    void addToAlbum(const std::string& album, const std::vector<std::string>& assets) {
        SaveOutcome added;
        library.performChanges([&](pf::PhotoLibraryChanges& changes) { changes.addAssets(album, assets); }, added.receiver());
        ASSERT_TRUE(added.wait());
        // The library's own description is added to the failure text, because a rejected change
        // would otherwise show up later as a puzzling asset count.
        ASSERT_TRUE(std::get<0>(added.values)) << std::get<1>(added.values).description();
    }

    // Members are built in the order of declaration and destroyed in reverse. The environment
    // therefore exists before the shared library is first fetched here and outlives the simulator.
    testsupport::TestEnvironment environment;
    pf::PhotoLibrary& library = pf::PhotoLibrary::sharedPhotoLibrary();
    pf::PhotoLibrarySimulator user;
};

TEST_F(PHPhotoLibraryVeltranoTest, AccessCheckAnswersEachStatusWithItsErrorLineAndThread) {
    // An empty answer means that no prompt is expected. The table then also expects the completion
    // to run inside the call, on the main thread.
    struct Case {
        const char* what;
        Status status;
        std::optional<Status> answer;
        Status reported;
        std::int64_t code;
        const char* line;
    };
    // A status that had to be asked for is reported together with -773 whatever the user answers,
    // even Authorized. Raw value 7 is passed through unchanged without an error.
    const Case cases[] = {
        {"asked, allowed", Status::NotDetermined, Status::Authorized, Status::Authorized, -773, ""},
        {"asked, limited", Status::NotDetermined, Status::Limited, Status::Limited, -773, ""},
        {"asked, refused", Status::NotDetermined, Status::Denied, Status::Denied, -773, ""},
        {"restricted", Status::Restricted, std::nullopt, Status::Restricted, -771, kRestrictedLine},
        {"denied", Status::Denied, std::nullopt, Status::Denied, -772, kDeniedLine},
        {"authorized", Status::Authorized, std::nullopt, Status::Authorized, 0, ""},
        {"limited", Status::Limited, std::nullopt, Status::Limited, 0, ""},
        {"unknown raw value", static_cast<Status>(7), std::nullopt, static_cast<Status>(7), 0, ""},
    };
    // A running total, because the simulator's count is not reset between rows. It reaches 3 after
    // the three asked rows and must stay there for the other five.
    int prompts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user.setAuthorizationStatus(c.status);
        testsupport::CompletionOutcome<Status, pf::Error> outcome;
        // Capturing starts before the call because a refusal line may be printed while the call is
        // still running, and it ends after the wait so that later output is included too.
        testing::internal::CaptureStdout();
        Album::checkAuthorizationStatus(outcome.receiver());
        // Read before the prompt is answered. Read any later, it could no longer tell a completion
        // that ran inside the call from one that waited for the user.
        const bool answeredAtOnce = outcome.done;
        if (c.answer) {
            ASSERT_FALSE(user.answerPrompt(*c.answer));
        }
        ASSERT_TRUE(outcome.wait());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        if (c.answer) ++prompts;
        EXPECT_EQ(user.promptRequests(), prompts);
        EXPECT_EQ(answeredAtOnce, !c.answer);
        // A completion that follows a prompt is expected off the main thread, so callers that
        // touch the interface must switch threads themselves in that case.
        EXPECT_EQ(outcome.onMainThread, !c.answer);
        const auto& [status, error] = outcome.values;
        EXPECT_EQ(status, c.reported);
        EXPECT_EQ(codeOf(error), c.code);
        if (error) {
            // The domain is compared only when an error exists, as the rows with code 0 carry
            // none.
            EXPECT_EQ(error.domain(), app::PhotoAlbumErrorDomain);
        }
    }
}

TEST_F(PHPhotoLibraryVeltranoTest, ErrorsCarryTheirTextsUnderError) {
    const std::pair<Album::ErrorCode, const char*> table[] = {
        {Album::kAccessRestricted, "Impossible to access the Photo Library, please make sure that you don't expilicitly "
                                   "deneid access or there is no specific parenthal control enabled !"},
        {Album::kAccessDenied, "Access is manually restricted by User."},
        {Album::kAccessJustAsked, "Failed to force authorize an access to photo library. Check parenthal controls."},
        {Album::kUndecodableImageData,
         "Problem converting NSData into UIImage, please make sure that data is not corrupted."},
        {Album::kNoCollectionFound, "Unable to delete collection. Found collection is nil"},
        {Album::kNoAssetFound, "Unable to delete an asset. No assets found"},
    };
    for (const auto& [code, text] : table) {
        const pf::Error error = Album::errorWithCode(code);
        // The domain is spelled out here instead of using the constant, so a change to the
        // constant's text fails this test.
        EXPECT_EQ(error.domain(), "PhotoAlbumErrorDomain");
        EXPECT_EQ(error.code(), code);
        // The text sits under the key "error" in the user info, and is compared letter for letter,
        // odd spellings included.
        EXPECT_EQ(error.userInfo().at("error").stringValue(), text);
    }
}

TEST_F(PHPhotoLibraryVeltranoTest, AFirstSaveAsksThenCreatesTheAlbumOrFailsWithTheAnswer) {
    // No status has been set yet, so the save raises the prompt, and the refusal passed here
    // answers it. The save must then fail with the prompt's code and create no album.
    const auto [refused, refusal] = save("Veltrano", picture(8, 6), Status::Denied);
    EXPECT_FALSE(refused);
    EXPECT_EQ(codeOf(refusal), -773);
    EXPECT_TRUE(user.albums().empty());

    // The refusal has settled the status, and a settled status raises no prompt. It is put back to
    // undecided so that the second save asks again.
    user.setAuthorizationStatus(Status::NotDetermined);
    SaveOutcome outcome;
    run(outcome, [&](auto done) { Album::addNewImage("Veltrano", picture(8, 6), done); }, Status::Authorized);
    const auto& [saved, error] = outcome.values;
    EXPECT_TRUE(saved) << error.description();
    EXPECT_FALSE(error);  // the prompt's -773 is dropped once access is allowed
    EXPECT_FALSE(outcome.onMainThread);
    const auto albums = albumIDs("Veltrano");
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(albums.size(), 1u);
    const auto inAlbum = user.assetsInAlbum(albums[0]);
    ASSERT_EQ(inAlbum.size(), 1u);
    // The width of 8 identifies the stored asset as the picture made by picture(8, 6).
    EXPECT_EQ(user.assets().at(0).pixelWidth, 8);
}

TEST_F(PHPhotoLibraryVeltranoTest, RefusedAndLimitedSavesFailAtOnceWithTheirLines) {
    struct Case {
        Status status;
        std::int64_t code;
        std::string lines;
    };
    // A refused save prints its line twice, while Limited and the raw value 9 print nothing and
    // give no error. For those two the false success flag is the sole sign of failure, so a caller
    // cannot rely on the error alone.
    const Case cases[] = {{Status::Restricted, -771, std::string(kRestrictedLine) + kRestrictedLine},
                          {Status::Denied, -772, std::string(kDeniedLine) + kDeniedLine},
                          {Status::Limited, 0, ""},
                          {static_cast<Status>(9), 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        user.setAuthorizationStatus(c.status);
        SaveOutcome outcome;
        testing::internal::CaptureStdout();
        Album::addNewImage("Veltrano", picture(4, 4), outcome.receiver());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.lines);
        // There is no wait here on purpose: the outcome must be complete as soon as the call
        // returns.
        ASSERT_TRUE(outcome.done);  // before the library is touched, on the calling thread
        EXPECT_TRUE(outcome.onMainThread);
        EXPECT_FALSE(std::get<0>(outcome.values));
        EXPECT_EQ(codeOf(std::get<1>(outcome.values)), c.code);
    }
    allow();
    EXPECT_TRUE(user.albums().empty());
    // None of the four statuses is undecided, so the count of prompts must still be 0 after the
    // loop.
    EXPECT_EQ(user.promptRequests(), 0);
}

TEST_F(PHPhotoLibraryVeltranoTest, SavesReuseTheFirstAlbumOfTheTitleAndRemakeADeletedOne) {
    allow();
    // Two albums share the title, and "Holiday" comes first to show that the match goes by title
    // and not by position.
    const auto made = makeAlbums({"Holiday", "Veltrano", "Veltrano"});
    ASSERT_TRUE(std::get<0>(save("Veltrano", picture(4, 4))));
    ASSERT_TRUE(std::get<0>(save("Veltrano", picture(5, 4))));
    // Both pictures land in made[1], the earlier of the two albums with this title. Its twin stays
    // empty and the total stays at 3, so no further album was created.
    EXPECT_EQ(user.assetsInAlbum(made[1]).size(), 2u);
    EXPECT_TRUE(user.assetsInAlbum(made[2]).empty());
    EXPECT_EQ(user.albums().size(), 3u);

    SaveOutcome deleted;
    Album::deleteFolderByName("Veltrano", deleted.receiver());
    ASSERT_TRUE(deleted.wait());
    EXPECT_TRUE(std::get<0>(deleted.values));
    // Deleting by name removes both albums of that title, not just the one the saves used, and
    // leaves "Holiday" alone.
    EXPECT_TRUE(albumIDs("Veltrano").empty());
    EXPECT_EQ(albumIDs("Holiday").size(), 1u);

    // Saving after the deletion shows that the album is looked up afresh: an identifier kept from
    // before would point to an album that is gone.
    ASSERT_TRUE(std::get<0>(save("Veltrano", picture(4, 4))));
    const auto remade = albumIDs("Veltrano");
    ASSERT_EQ(remade.size(), 1u);
    EXPECT_EQ(user.assetsInAlbum(remade[0]).size(), 1u);
}

TEST_F(PHPhotoLibraryVeltranoTest, AVideoWinsOverThePictureAndARefusedVideoOrMissingAlbumFails) {
    allow();
    SaveOutcome both;
    run(both, [&](auto done) {
        // With both a picture and a video given, one asset is stored and it is the video. The
        // picture is dropped without an error.
        Album::checkAuthorizationStatusAndSaveImage("Veltrano", picture(4, 4), pf::URL::fileURL(movieFile()), done);
    });
    EXPECT_TRUE(std::get<0>(both.values));
    ASSERT_EQ(user.assets().size(), 1u);
    EXPECT_EQ(user.assets()[0].mediaType, pf::PhotoAsset::MediaType::Video);

    SaveOutcome notAVideo;
    run(notAVideo, [&](auto done) {
        // A PNG passed as a video gets past the access check but is refused, and the count of 1
        // below shows that nothing was stored.
        Album::addNewVideo("Veltrano", pf::URL::fileURL(testsupport::TestEnvironment::fixture("images/rgb.png")), done);
    });
    EXPECT_FALSE(std::get<0>(notAVideo.values));
    EXPECT_EQ(user.assets().size(), 1u);

    // An album without a title cannot be made: the save fails with the library's reason.
    const auto [untitled, why] = save("", picture(4, 4));
    EXPECT_FALSE(untitled);
    EXPECT_EQ(why.domain(), pf::PhotoLibrary::kErrorDomain);
    // The picture itself was valid, so an unchanged count shows that a failed album creation
    // leaves no stray asset behind. The one album is the one made by the first save.
    EXPECT_EQ(user.assets().size(), 1u);
    EXPECT_EQ(user.albums().size(), 1u);
}

TEST_F(PHPhotoLibraryVeltranoTest, BadItemsFailBeforeAnyAccessCheck) {
    SaveOutcome outcome;
    // Nine bytes that do not decode as an image. The failure arrives inside the call with -774,
    // although the status is still undecided and a valid picture would have raised the prompt.
    Album::addNewImage("Veltrano", pf::Data{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, outcome.receiver());
    ASSERT_TRUE(outcome.done);
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_FALSE(std::get<0>(outcome.values));
    EXPECT_EQ(codeOf(std::get<1>(outcome.values)), -774);

    // Passing neither a picture nor a video is answered with an exception and not through the
    // completion, so the empty completion given here is not needed.
    EXPECT_THROW(Album::checkAuthorizationStatusAndSaveImage("Veltrano", nullptr, std::nullopt, {}), pf::Exception);
    EXPECT_THROW(Album::saveItemIntoFolder("Veltrano", nullptr, std::nullopt, {}), pf::Exception);
    EXPECT_EQ(user.promptRequests(), 0);

    const auto png = pf::FileManager::defaultManager().readFile(testsupport::TestEnvironment::fixture("images/rgb.png"));
    ASSERT_TRUE(png);
    SaveOutcome decoded;
    // Answering the prompt works only because the bad items above left the status undecided, so
    // this save is the first to ask.
    run(decoded, [&](auto done) { Album::addNewImage("Veltrano", *png, done); }, Status::Authorized);
    EXPECT_TRUE(std::get<0>(decoded.values));
    EXPECT_EQ(user.assets().size(), 1u);
}

TEST_F(PHPhotoLibraryVeltranoTest, DeletesReportOnceAndAnEmptyMatchIsNoSuccess) {
    allow();
    ASSERT_TRUE(std::get<0>(save("Veltrano", picture(4, 4))));
    const std::string asset = user.assets().at(0).localIdentifier;
    const std::string album = albumIDs("Veltrano").at(0);

    struct Case {
        const char* what;
        std::function<void(Album::Completion)> start;
        bool success;
        std::int64_t code;
    };
    // The order matters. The three failing rows run first and need the asset and the album still
    // in place, then the asset is deleted, and the album last.
    const Case cases[] = {
        {"unknown asset", [](auto done) { Album::deleteItemFromFolder("nothing/L0/001", done); }, false, -776},
        {"unknown album id", [](auto done) { Album::deleteFolderById("nothing/L0/040", done); }, false, -775},
        {"unknown album title", [](auto done) { Album::deleteFolderByName("Elsewhere", done); }, false, -775},
        {"asset", [&](auto done) { Album::deleteItemFromFolder(asset, done); }, true, 0},
        {"album", [&](auto done) { Album::deleteFolderById(album, done); }, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        SaveOutcome outcome;
        // The receiver is wrapped to count its calls, since the outcome alone would not reveal a
        // second one.
        c.start([&, receiver = outcome.receiver()](bool success, pf::Error error) {
            ++calls;
            receiver(success, error);
        });
        ASSERT_TRUE(outcome.wait());
        // Work still queued on the main loop is run before counting, so that a late second
        // completion is noticed as well.
        pf::RunLoop::main().runUntilIdle();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(outcome.onMainThread);
        EXPECT_EQ(std::get<0>(outcome.values), c.success);
        EXPECT_EQ(codeOf(std::get<1>(outcome.values)), c.code);
        // A delete that matched nothing must leave the stored asset and album untouched.
        if (!c.success) {
            EXPECT_EQ(user.assets().size(), 1u);
            EXPECT_EQ(user.albums().size(), 1u);
        }
    }
    EXPECT_TRUE(user.assets().empty());
    EXPECT_TRUE(user.albums().empty());
}

TEST_F(PHPhotoLibraryVeltranoTest, ConversionsDecodeAndFreshenThroughJPEG) {
    // Empty data and a bare four-byte start of a PNG both give no image, and neither throws.
    EXPECT_FALSE(Album::convertDataToImage({}));
    EXPECT_FALSE(Album::convertDataToImage(pf::Data{0x89, 'P', 'N', 'G'}));
    const auto png = pf::FileManager::defaultManager().readFile(testsupport::TestEnvironment::fixture("images/rgba.png"));
    ASSERT_TRUE(png);
    const auto image = Album::convertDataToImage(*png);
    ASSERT_TRUE(image);
    const auto fresh = Album::freshenImageToJPEG(image);
    ASSERT_TRUE(fresh);
    // The round trip through JPEG is lossy, so the size and layout are compared and not the
    // pixels.
    EXPECT_EQ(fresh->width(), image->width());
    EXPECT_EQ(fresh->height(), image->height());
    EXPECT_NE(fresh->layout(), pf::Image::PixelLayout::RGBA8);  // JPEG keeps no alpha
    // No picture has no JPEG form: data that decodes to none freshens to none.
    EXPECT_FALSE(Album::freshenImageToJPEG(Album::convertDataToImage(pf::Data{'G', 'I', 'F', '8'})));
}

TEST_F(PHPhotoLibraryVeltranoTest, AlbumListsNeedFullAccessAndSortByTitleWhenAsked) {
    allow();
    const auto made = makeAlbums({"Zoo", "Alps", "Mountains"});
    const auto shown = user.addAsset(testsupport::TestEnvironment::fixture("images/rgb.png"), pf::Date::now());
    // The last argument marks the asset as hidden. "Alps" thus holds one visible and one hidden
    // asset, which makes its count 2 or 1 depending on the listing.
    const auto hidden = user.addAsset(testsupport::TestEnvironment::fixture("images/rgb.jpg"), pf::Date::now(), true);
    ASSERT_TRUE(shown && hidden);
    addToAlbum(made[1], {*shown, *hidden});
    using Outcome = testsupport::CompletionOutcome<std::optional<Album::Collections>, pf::Error>;
    // Each album's title with the number of assets the fetch lets it count.
    auto titles = [](const Album::Collections& albums) {
        std::vector<std::string> seen;
        for (const auto& album : albums) seen.push_back(album.localizedTitle + " " + std::to_string(album.estimatedAssetCount));
        return seen;
    };
    struct Listing {
        bool hiddenToo;
        bool sorted;
        std::vector<std::string> expected;
    };
    // Unsorted lists keep the order of creation, Zoo, Alps, Mountains. Sorting changes only the
    // order, and leaving out hidden assets changes only the count of Alps.
    const Listing listings[] = {{true, false, {"Zoo 0", "Alps 2", "Mountains 0"}},
                          {true, true, {"Alps 2", "Mountains 0", "Zoo 0"}},
                          {false, false, {"Zoo 0", "Alps 1", "Mountains 0"}},
                          {false, true, {"Alps 1", "Mountains 0", "Zoo 0"}}};
    for (const Listing& c : listings) {
        SCOPED_TRACE(std::string(c.hiddenToo ? "hidden too" : "hidden left out") + (c.sorted ? ", sorted" : ""));
        Outcome outcome;
        Album::fetchCollectionsByType(Type::Album, c.hiddenToo, c.sorted, outcome.receiver());
        ASSERT_TRUE(outcome.done);
        const auto& [albums, error] = outcome.values;
        ASSERT_TRUE(albums);
        EXPECT_FALSE(error);
        EXPECT_EQ(titles(*albums), c.expected);
    }
    Outcome smart;
    Album::fetchCollectionsByType(Type::SmartAlbum, false, false, smart.receiver());
    // Having no smart albums gives an empty list and not an absent one. An absent list is kept for
    // refused access, as the cases below show.
    ASSERT_TRUE(std::get<0>(smart.values));
    EXPECT_TRUE(std::get<0>(smart.values)->empty());

    struct Case {
        Status status;
        std::optional<Status> answer;
        std::int64_t code;
        std::string lines;
    };
    // The listing adds its own line after the line of the access check. Limited access is refused
    // as well, with no error code, so the absent list is what tells the caller.
    const Case refusals[] = {{Status::Limited, std::nullopt, 0, kNoAccessLine},
                             {Status::Denied, std::nullopt, -772, std::string(kDeniedLine) + kNoAccessLine},
                             {Status::Restricted, std::nullopt, -771, std::string(kRestrictedLine) + kNoAccessLine},
                             {Status::NotDetermined, Status::Denied, -773, kNoAccessLine}};
    for (const Case& c : refusals) {
        SCOPED_TRACE(static_cast<int>(c.status));
        user.setAuthorizationStatus(c.status);
        Outcome outcome;
        testing::internal::CaptureStdout();
        run(outcome, [](auto done) { Album::fetchCollectionsByType(Type::Album, false, true, done); }, c.answer);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.lines);
        EXPECT_FALSE(std::get<0>(outcome.values));
        EXPECT_EQ(codeOf(std::get<1>(outcome.values)), c.code);
    }
}

TEST_F(PHPhotoLibraryVeltranoTest, ItemsComeWithTheChecksErrorInAlbumOrDateOrder) {
    allow();
    const pf::Date now = pf::Date::now();
    const auto newer = user.addAsset(testsupport::TestEnvironment::fixture("images/rgb.png"), now);
    // One hour older than the first asset but added after it, so that album order and date order
    // differ.
    const auto older = user.addAsset(testsupport::TestEnvironment::fixture("images/rgb.jpg"), now.dateByAddingTimeInterval(-3600));
    const auto hidden = user.addAsset(testsupport::TestEnvironment::fixture("images/grey.png"), now, true);
    ASSERT_TRUE(newer && older && hidden);
    const std::string album = makeAlbums({"Trip"}).at(0);
    addToAlbum(album, {*newer, *older, *hidden});
    // With a type the lookup gives a single optional album, and the wrong type finds nothing.
    // Without a type it gives a list.
    EXPECT_EQ(Album::findCollectionById(album, Type::Album)->localizedTitle, "Trip");
    EXPECT_FALSE(Album::findCollectionById(album, Type::SmartAlbum));
    EXPECT_EQ(Album::findCollectionById(album).size(), 1u);

    using Outcome = testsupport::CompletionOutcome<Album::Assets, pf::Error>;
    auto ids = [](const Album::Assets& assets) {
        std::vector<std::string> seen;
        for (const auto& asset : assets) seen.push_back(asset.localIdentifier);
        return seen;
    };
    user.setAuthorizationStatus(Status::NotDetermined);
    Outcome asked;
    run(asked, [&](auto done) { Album::fetchAllItemsFromCollection(Type::Album, album, false, done); }, Status::Authorized);
    EXPECT_FALSE(asked.onMainThread);
    // The hidden asset is left out, and the other two come in the order in which they were added
    // to the album.
    EXPECT_EQ(ids(std::get<0>(asked.values)), (std::vector<std::string>{*newer, *older}));
    EXPECT_EQ(codeOf(std::get<1>(asked.values)), -773);  // even though access was allowed

    Outcome byDate;
    // The flag true asks for date order, oldest first. Access was settled by the prompt above, so
    // this call completes at once and carries no error.
    Album::fetchAllItemsFromCollection(Type::Album, album, true, byDate.receiver());
    ASSERT_TRUE(byDate.done);
    EXPECT_EQ(ids(std::get<0>(byDate.values)), (std::vector<std::string>{*older, *newer}));
    EXPECT_FALSE(std::get<1>(byDate.values));

    user.setAuthorizationStatus(Status::Denied);
    Outcome unknown;
    testing::internal::CaptureStdout();
    // The refusal does not cut the fetch short with a missing result: the caller gets an empty
    // list along with the check's error, and the line is printed once.
    Album::fetchAllItemsFromCollection(Type::Album, "nothing/L0/040", false, unknown.receiver());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kDeniedLine);
    ASSERT_TRUE(unknown.done);
    EXPECT_TRUE(std::get<0>(unknown.values).empty());
    EXPECT_EQ(codeOf(std::get<1>(unknown.values)), -772);
}

TEST_F(PHPhotoLibraryVeltranoTest, PicturesAndVideosAnswerByMediaType) {
    allow();
    const auto photo = user.addAsset(testsupport::TestEnvironment::fixture("images/rgb.jpg"), pf::Date::now());
    const auto video = user.addAsset(movieFile(), pf::Date::now());
    ASSERT_TRUE(photo && video);
    // Both assets are fetched while access is granted, because the status is set to Denied further
    // down.
    const auto photoAsset = library.fetchAssetsWithLocalIdentifiers({*photo}).at(0);
    const auto videoAsset = library.fetchAssetsWithLocalIdentifiers({*video}).at(0);
    using ImageOutcome = testsupport::CompletionOutcome<std::shared_ptr<pf::Image>, pf::Dictionary>;
    using VideoOutcome = testsupport::CompletionOutcome<std::shared_ptr<pf::PlayerItem>, pf::Dictionary>;
    // Gives an empty text when the key is missing, so an unexpected success shows up as a text
    // mismatch and does not throw.
    auto errorText = [](const pf::Dictionary& info) { return info.count("error") ? *info.at("error").stringValue() : ""; };

    ImageOutcome fitted;
    // The smaller ratio decides the scale: 8 / 16 is a half and 4 / 16 a quarter, so both sides
    // shrink to a quarter and the picture stays square.
    run(fitted, [&](auto done) { Album::imageFromAssetIdentifier(*photo, {8, 4}, done); });
    ASSERT_TRUE(std::get<0>(fitted.values));
    EXPECT_EQ(std::get<0>(fitted.values)->width(), 4);  // 16 x 16 fitted into 8 x 4
    EXPECT_EQ(std::get<0>(fitted.values)->height(), 4);

    ImageOutcome ofVideo;
    run(ofVideo, [&](auto done) { Album::imageFromAsset(videoAsset, {8, 8}, done); });
    // A wrong media type still completes, with no image and the reason in the dictionary, so
    // callers must test the image before using it.
    EXPECT_FALSE(std::get<0>(ofVideo.values));
    EXPECT_EQ(errorText(std::get<1>(ofVideo.values)), "Asset is not of an image type.");

    ImageOutcome unknown;
    run(unknown, [&](auto done) { Album::imageFromAssetIdentifier("nothing/L0/001", {8, 8}, done); });
    EXPECT_FALSE(std::get<0>(unknown.values));
    EXPECT_EQ(errorText(std::get<1>(unknown.values)), "No asset has that identifier.");

    VideoOutcome played;
    run(played, [&](auto done) { Album::videoFromAsset(videoAsset, done); });
    ASSERT_TRUE(std::get<0>(played.values));
    // The player item refers to a file, and that file must exist by the time the completion runs.
    EXPECT_TRUE(pf::FileManager::defaultManager().fileExists(std::get<0>(played.values)->file()));

    VideoOutcome ofPhoto;
    run(ofPhoto, [&](auto done) { Album::videoFromAsset(photoAsset, done); });
    EXPECT_FALSE(std::get<0>(ofPhoto.values));
    EXPECT_EQ(errorText(std::get<1>(ofPhoto.values)), "Asset is not of a video type.");

    // A refusal does not stop the request: the library decides what a refused application gets.
    user.setAuthorizationStatus(Status::Denied);
    ImageOutcome denied;
    testing::internal::CaptureStdout();
    run(denied, [&](auto done) { Album::imageFromAsset(photoAsset, {16, 16}, done); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kDeniedLine);
    // The simulator still delivers the image, so the printed line is the only trace of the refusal
    // checked here.
    EXPECT_TRUE(std::get<0>(denied.values));
}

}  // namespace
