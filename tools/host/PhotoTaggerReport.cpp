/*
 * Plays a user's way through the photo tagger against a simulated camera and photo library, then
 * checks the outcome by reading the saved picture back. The steps build on each other: camera
 * permission, the open camera, the weather for the overlay, the shot, the composed image and the
 * new library asset. Each is awaited on the main run loop under its own time limit, and the first
 * that does not come about ends the report. The result screen and the picture from the album go to
 * the PictureWriter.
 */
#include "tools/host/PhotoTaggerReport.h"

#include <functional>
#include <iostream>
#include <mutex>

#include "Veltrano/media/photos/PHPhotoLibraryVeltrano.h"
#include "Veltrano/media/photos/PhotoTaggerViewController.h"
#include "Veltrano/media/screens/MediaScreens.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/PhotoLibrarySimulator.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/picker/CameraSimulator.h"
#include "platform/ui/picker/ImagePickerController.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tools/host/HostTexts.h"
#include "tools/host/PictureWriter.h"

namespace host {
namespace {

// Answers false in every case, so a step can report and leave in one statement.
bool fail(const char* what) {
    std::cerr << "host: " << what << "\n";
    return false;
}

// The picture the album holds last, read back through the library's fetch functions; none when
// the album or the picture is missing.
std::shared_ptr<pf::Image> readBack(const std::function<bool(const std::function<bool()>&)>& waitFor) {
    using Library = app::PHPhotoLibraryVeltrano;
    // Two requests in a row: the album's assets are listed, then the image of the last one is
    // asked for. Both answer through callbacks, which the passed waitFor turns into waiting.
    const auto albums = Library::findCollectionByName(app::PhotoTaggerViewController::kAlbumTitle);
    if (albums.empty()) return nullptr;
    // One mutex serves both callbacks. The flag is set in the same locked section as the data, so
    // whoever sees the flag under the lock also sees the finished data.
    std::mutex mutex;
    bool listed = false;
    Library::Assets assets;
    Library::fetchAllItemsFromCollection(pf::PhotoAssetCollection::Type::Album, albums.front().localIdentifier, true,
                                         [&](Library::Assets found, pf::Error) {
                                             const std::lock_guard lock(mutex);
                                             assets = std::move(found);
                                             listed = true;
                                         });
    // An empty album is told apart from a late answer only by the flag, hence the two conditions;
    // both give no picture.
    if (!waitFor([&] { const std::lock_guard lock(mutex); return listed; }) || assets.empty()) return nullptr;
    bool answered = false;
    std::shared_ptr<pf::Image> picture;
    Library::imageFromAsset(assets.back(), pf::ImageManager::kMaximumSize, [&](std::shared_ptr<pf::Image> image, pf::Dictionary) {
        const std::lock_guard lock(mutex);
        picture = std::move(image);
        answered = true;
    });
    // The callback may also deliver a null image. That counts as answered and is returned as null,
    // which the caller treats like a missing picture.
    if (!waitFor([&] { const std::lock_guard lock(mutex); return answered; })) return nullptr;
    return picture;
}

}  // namespace

bool PhotoTaggerReport::print(std::ostream& out) const {
    out << "\n" << HostTexts::text("Photo tagger") << "\n";
    auto store = app::DataStore::current();
    if (!store) return fail("photo tagger: no central store");
    app::MediaScreens::registerInterface(store->context().settings);
    pf::ui::Device::currentDevice().setOrientation(pf::ui::Device::Orientation::Portrait);
    // Library access is granted up front, unlike the camera's, which is answered at its prompt
    // below.
    pf::PhotoLibrarySimulator().setAuthorizationStatus(pf::PhotoAuthorizationStatus::Authorized);

    auto screen = std::make_shared<pf::ui::Screen>(pf::ui::Screen::mainScreen().bounds(), 2, pf::EdgeInsets{20, 0, 0, 0});
    auto window = std::make_shared<pf::ui::Window>(screen);
    // Layout can queue new work on the run loop and that work can ask for layout again, so the two
    // alternate for a few rounds.
    const auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            pf::RunLoop::main().runUntilIdle();
            window->layoutIfNeeded();
        }
    };
    // Settles before each test of the condition, so that the test sees a window that is up to
    // date; false means the limit ran out.
    const auto waitFor = [&](const std::function<bool()>& done) {
        return pf::RunLoop::main().runUntil(
            [&] {
                settle();
                return done();
            },
            kLimitSeconds);
    };
    auto root = std::make_shared<pf::ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    settle();

    auto presented = app::MediaScreens::presentPhotoTagger(*root, location_);
    auto* navigation = dynamic_cast<pf::ui::NavigationController*>(presented.get());
    // Kept as a shared pointer, so the tagger stays valid here for the steps that follow.
    auto tagger = navigation ? std::dynamic_pointer_cast<app::PhotoTaggerViewController>(navigation->viewControllers().front())
                             : nullptr;
    if (!tagger) return fail("photo tagger: not presented");
    // The user allows the camera when asked.
    const auto camera = pf::ui::CameraSimulator::current();
    // A camera whose permission is already decided shows no prompt, and waiting for one would run
    // into the limit.
    if (camera->authorizationStatus() == pf::ui::CaptureAuthorizationStatus::NotDetermined) {
        if (!waitFor([&] { return camera->isPromptPending(); })) return fail("photo tagger: no camera prompt");
        camera->answerPrompt(true);
    }
    // The picker must exist, be presented and have finished its presentation; during the
    // transition the last condition is still false.
    const auto cameraShown = [&] {
        return tagger->imagePicker() && tagger->imagePicker()->presentingViewController() &&
               !tagger->imagePicker()->isBeingPresented();
    };
    if (!waitFor(cameraShown)) return fail("photo tagger: the camera did not open");
    // The overlay draws on this observation, so the shot waits for it.
    if (!waitFor([&] { return tagger->obs() != nullptr; })) return fail("photo tagger: no weather for the overlay");
    out << "  " << HostTexts::format("Overlay: %@", location_ ? location_->name().value_or("?") : "?") << "\n";

    // The feed server's observation is current; an old one would ask first.
    const std::size_t before = pf::PhotoLibrarySimulator().assets().size();
    tagger->takePicturePressed();
    // Both are needed for the result screen: the composed image is there and the camera no longer
    // covers it.
    if (!waitFor([&] { return tagger->composedImage() && !tagger->imagePicker()->presentingViewController(); }))
        return fail("photo tagger: no photo taken");
    // Saving is awaited separately from composing, as the image can be ready before the library
    // holds it.
    if (!waitFor([&] { return pf::PhotoLibrarySimulator().assets().size() > before; }))
        return fail("photo tagger: the picture did not reach the album");
    settle();
    // An error here means the view could not be drawn. The file itself is written later by the
    // writer's threads, whose failures come from PictureWriter::finish().
    if (pictures_.writeSnapshot(*window, 2, out_ / "photo-tagger.png"))
        return fail("photo tagger: photo-tagger.png not written");

    const auto picture = readBack(waitFor);
    if (!picture) return fail("photo tagger: photo.png not read back");
    // Handed over as a copy, because its size is still printed below.
    pictures_.write(*picture, out_ / "photo.png");
    out << "  " << HostTexts::format("Saved into the album \"%@\": %@ × %@ pixels",
                                    app::PhotoTaggerViewController::kAlbumTitle, picture->width(), picture->height())
        << "\n";
    // The tagger is dismissed and the window emptied before both go out of scope.
    root->dismissViewController(false);
    settle();
    window->setRootViewController(nullptr);
    return true;
}

}  // namespace host
