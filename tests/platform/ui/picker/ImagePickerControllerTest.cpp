/*
 * Takes the image picker through its camera work: which hardware it needs, asking for access,
 * taking a picture, cancelling, and showing the application's overlay. The fixture shows a plain
 * controller in a window and prepares a picker with the camera source and a Recorder as its
 * delegate. A test first sets up the simulated camera, then calls present(), then acts on the
 * picker. Results arrive on later turns of the main loop and the transitions are given time on the
 * test clock, so run() and clock().advance(1) come before the checks.
 */
#include "platform/ui/picker/ImagePickerController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/picker/CameraSimulator.h"
#include "platform/ui/picker/CameraView.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Rect;
using pf::ui::CameraDevice;
using pf::ui::CameraSimulator;
using pf::ui::CaptureAuthorizationStatus;
using pf::ui::ImagePickerController;
using pf::ui::PickedMedia;

// Writes down what the picker told it and dismisses the picker, as the application's screen does.
class Recorder : public pf::ui::ImagePickerControllerDelegate {
public:
    void didFinishPickingMediaWithInfo(ImagePickerController& picker, const PickedMedia& media) override {
        // Stored as a copy, so the test can read it after the callback has returned.
        picked.push_back(media);
        picker.dismissViewController(true);
    }
    void imagePickerControllerDidCancel(ImagePickerController& picker) override {
        ++cancels;
        picker.dismissViewController(true);
    }

    std::vector<PickedMedia> picked;
    int cancels = 0;
};

void run() { pf::RunLoop::main().runUntilIdle(); }

class ImagePickerControllerTest : public ::testing::Test {
protected:
    ImagePickerControllerTest() {
        // The presenter has to be in a window before it presents, because a controller outside one
        // is refused.
        window->setRootViewController(presenter);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        run();
        // The picker takes this source only while a camera exists, so the fixture relies on the
        // simulator starting with one.
        picker->setSourceType(ImagePickerController::SourceType::Camera);
        picker->setDelegate(recorder);
    }

    // Presents with animation, gives the transition a second on the test clock and checks that the
    // picker is up. A failed ASSERT leaves only this helper; the calling test goes on.
    void present() {
        presenter->presentViewController(picker, true);
        run();
        environment.clock().advance(1);
        run();
        ASSERT_EQ(presenter->presentedViewController(), picker.get());
    }

    // Members are built in this order, so the environment must stay first: camera asks for the
    // current simulator while it is being initialised, and that has to be this environment's. It
    // is also destroyed last, after the window and the controllers.
    testsupport::TestEnvironment environment;
    std::shared_ptr<CameraSimulator> camera = CameraSimulator::current();
    std::shared_ptr<pf::ui::Window> window = std::make_shared<pf::ui::Window>(
        std::make_shared<pf::ui::Screen>(Rect{0, 0, 375, 667}, 2));
    std::shared_ptr<pf::ui::ViewController> presenter = std::make_shared<pf::ui::ViewController>();
    std::shared_ptr<ImagePickerController> picker = std::make_shared<ImagePickerController>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ImagePickerControllerTest, TheCameraSourceAndEachCameraNeedTheirHardware) {
    struct Case {
        bool rear, front;
        bool camera;
        CameraDevice chosen;
    };
    // The front camera is chosen by default only when it is the sole one. With no camera at all
    // the device remains Rear, but the Camera source is not taken.
    const Case cases[] = {{true, true, true, CameraDevice::Rear},
                          {true, false, true, CameraDevice::Rear},
                          {false, true, true, CameraDevice::Front},
                          {false, false, false, CameraDevice::Rear}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rear " << c.rear << ", front " << c.front);
        camera->setCameras(c.rear, c.front);
        EXPECT_EQ(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera), c.camera);
        EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::PhotoLibrary));
        EXPECT_EQ(ImagePickerController::isCameraDeviceAvailable(CameraDevice::Front), c.front);
        // A new picker for each row, so no choice carries over from the row before.
        auto fresh = std::make_shared<ImagePickerController>();
        fresh->setSourceType(ImagePickerController::SourceType::Camera);
        EXPECT_EQ(fresh->sourceType() == ImagePickerController::SourceType::Camera, c.camera);
        EXPECT_EQ(fresh->cameraDevice(), c.chosen);
        // Asks for the other camera, which is taken only when both exist. With the rear one alone,
        // asking for Front leaves Rear.
        fresh->setCameraDevice(c.chosen == CameraDevice::Rear ? CameraDevice::Front : CameraDevice::Rear);
        EXPECT_EQ(fresh->cameraDevice() != c.chosen, c.rear && c.front);
    }
}

TEST_F(ImagePickerControllerTest, AppearingBeforeAccessIsDecidedAsksAndTheAnswerShowsThePicture) {
    present();
    EXPECT_TRUE(camera->isPromptPending());
    EXPECT_FALSE(picker->cameraView().picture());  // black until allowed
    ASSERT_FALSE(camera->answerPrompt(true));
    // The access answer comes from a worker thread, so a single run() could finish before it; this
    // waits for the picture itself.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return picker->cameraView().picture() != nullptr; }, 5));
    // The pointers can be equal because the view holds the scene, and the simulator shares a scene
    // for as long as something holds it.
    EXPECT_EQ(picker->cameraView().picture(), camera->picture(CameraDevice::Rear));
    picker->setCameraDevice(CameraDevice::Front);
    EXPECT_EQ(picker->cameraView().picture(), camera->picture(CameraDevice::Front));
}

TEST_F(ImagePickerControllerTest, ATakenPictureReachesTheDelegateAsAnImageOfTheChosenCamera) {
    camera->setAuthorizationStatus(CaptureAuthorizationStatus::Authorized);
    auto fixture = std::make_shared<const pf::Image>(
        *pf::Image::readFile(testsupport::TestEnvironment::fixture("images/rgb.jpg")));
    camera->setPicture(CameraDevice::Front, fixture);
    picker->takePicture();  // not on screen yet: refused
    // Gives a picture taken in spite of the refusal the chance to reach the recorder before the
    // check.
    run();
    EXPECT_TRUE(recorder->picked.empty());

    picker->setCameraDevice(CameraDevice::Front);
    present();
    picker->takePicture();
    picker->takePicture();  // one at a time
    EXPECT_TRUE(picker->isTakingPicture());
    EXPECT_TRUE(recorder->picked.empty());  // on the next turn of the loop
    run();
    ASSERT_EQ(recorder->picked.size(), 1u);
    EXPECT_EQ(recorder->picked[0].mediaType, ImagePickerController::kMediaTypeImage);
    EXPECT_EQ(recorder->picked[0].originalImage, fixture);
    EXPECT_FALSE(recorder->picked[0].editedImage);
    // The recorder dismissed the picker with animation, so the clock has to move on before the
    // presenter is free.
    environment.clock().advance(1);
    run();
    EXPECT_FALSE(presenter->presentedViewController());
}

TEST_F(ImagePickerControllerTest, NoPictureWithoutAccess) {
    camera->setAuthorizationStatus(CaptureAuthorizationStatus::Denied);
    present();
    // Denied is already a decision, so appearing does not ask again.
    EXPECT_FALSE(camera->isPromptPending());
    EXPECT_FALSE(picker->cameraView().picture());
    picker->takePicture();
    run();
    EXPECT_TRUE(recorder->picked.empty());
}

TEST_F(ImagePickerControllerTest, TheUsersTapsOnThePlatformsControlsTakeAPictureOrCancel) {
    camera->setAuthorizationStatus(CaptureAuthorizationStatus::Authorized);
    present();
    // Lays out the controls so that the taps below find them at their final frames.
    window->layoutIfNeeded();
    pf::ui::testing::TouchDriver fingers(*window);
    fingers.tap(picker->cameraView().shutter());
    run();
    EXPECT_EQ(recorder->picked.size(), 1u);
    environment.clock().advance(1);
    run();

    // The same picker is shown a second time, which works only because its first dismissal has
    // finished.
    present();
    window->layoutIfNeeded();
    fingers.tap(picker->cameraView().cancelLabel());
    run();
    EXPECT_EQ(recorder->cancels, 1);

    // Without a delegate the picker dismisses itself.
    environment.clock().advance(1);
    run();
    // With the recorder still set, its own dismissal would hide whether the picker closes by
    // itself.
    picker->setDelegate({});
    present();
    window->layoutIfNeeded();
    fingers.tap(picker->cameraView().cancelLabel());
    environment.clock().advance(1);
    run();
    EXPECT_FALSE(presenter->presentedViewController());
}

TEST_F(ImagePickerControllerTest, TheOverlayAndTransformOfTheApplicationsCapture) {
    camera->setAuthorizationStatus(CaptureAuthorizationStatus::Authorized);
    picker->setShowsCameraControls(false);
    picker->setCameraViewTransform(pf::AffineTransform::translation(0, 44));
    auto overlay = std::make_shared<pf::ui::View>(Rect{0, 0, 375, 667});
    // The bar starts where the moved preview ends, at 44 + 500 = 544, and its height of 123 fills
    // the rest of the 667 points.
    auto bar = std::make_shared<pf::ui::View>(Rect{0, 544, 375, 123});
    bar->setBackgroundColor(pf::Color::colorWithWhite(0.1, 0.9));
    overlay->addSubview(bar);
    auto label = std::make_shared<pf::ui::Label>(Rect{16, 60, 200, 40});
    label->setText("18°  Berlin");
    label->setFont(pf::Font::boldSystemFontOfSize(28));
    label->setTextColor(pf::Color::whiteColor());
    overlay->addSubview(label);
    picker->setCameraOverlayView(overlay);
    present();
    window->layoutIfNeeded();
    EXPECT_TRUE(picker->cameraView().controls().isHidden());
    // The overlay was handed over before the picker was presented and must still end up inside the
    // camera view.
    EXPECT_EQ(overlay->superview(), &picker->cameraView());
    EXPECT_EQ(picker->cameraView().preview().frame(), (Rect{0, 44, 375, 500}));
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    EXPECT_FALSE(gallery.write(*window, "image-picker-overlay", 2));
}

}  // namespace
