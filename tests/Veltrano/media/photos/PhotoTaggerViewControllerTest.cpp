/*
 * Drives the photo tagger through a simulated phone or tablet and checks what it shows, stores,
 * counts and saves. The fixture presents the tagger over a plain root controller, and each test
 * then presses, swipes or turns the device and moves the simulated clock on before reading frames
 * and images. Weather arrives from a feed server through the world's own loop, so tests that need
 * an observation wait for it before taking a photo. User defaults, analytics events, the photo
 * library, the device orientation and the screen bounds are reached through shared objects, so a
 * test that opens the tagger more than once has to close it and undo stored values between passes.
 */
#include "Veltrano/media/photos/PhotoTaggerViewController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Veltrano/media/photos/PhotoOverlayView.h"
#include "Veltrano/media/photos/UIImageViewResizable.h"
#include "Veltrano/media/screens/MediaScreens.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/PhotoLibrarySimulator.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TransitionCoordinator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/picker/CameraSimulator.h"
#include "platform/ui/picker/ImagePickerController.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/sharing/ActivityViewController.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/media/MediaWorld.h"

namespace {

using app::PhotoTaggerViewController;
using Orientation = pf::ui::Device::Orientation;
using Swipe = pf::ui::SwipeGestureRecognizer;

// Size of the photo area on the default 375 × 667 screen: the full width, and 375 × 4 / 3 = 500
// for the height. Expected frames built from these two hold only for that screen, which is why
// TearDown puts it back.
constexpr double kCw = 375;
constexpr double kCh = 500;

// Compares with a tolerance because turned views get their frames through sines and cosines, which
// leave tiny remainders. The label goes into the trace, so a failure inside a table of cases names
// its case.
void expectFrame(const pf::Rect& actual, const pf::Rect& expected, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected.x, 1e-6);
    EXPECT_NEAR(actual.y, expected.y, 1e-6);
    EXPECT_NEAR(actual.width, expected.width, 1e-6);
    EXPECT_NEAR(actual.height, expected.height, 1e-6);
}

// Reads the turn out of the transform as an angle from 0 up to a full circle. atan2 answers
// between −π and π, so a three-quarter turn (a = 0, b = −1) comes out as −π/2 and is lifted to
// 3π/2. The small margin keeps a rounding error just below zero from jumping to nearly 2π.
double angleOf(const pf::ui::View& view) {
    const pf::AffineTransform t = view.transform();
    double angle = std::atan2(t.b, t.a);
    return angle < -1e-9 ? angle + 2 * std::numbers::pi : angle;
}

// The tagger presented over a plain screen of a phone, with camera and library access granted
// unless a test says otherwise, on Berlin (whose weather the feed server gives).
class PhotoTaggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera()->setAuthorizationStatus(pf::ui::CaptureAuthorizationStatus::Authorized);
        // The simulator made here is a temporary, so the status has to outlive it. Tests read and
        // change the same library through simulator objects of their own.
        pf::PhotoLibrarySimulator().setAuthorizationStatus(pf::PhotoAuthorizationStatus::Authorized);
    }
    void TearDown() override {
        // The device goes first, then orientation and bounds return to their defaults. Both live
        // in shared objects that outlast the fixture, so a turned or resized device would
        // otherwise carry over into the next test's expected frames.
        device_.reset();
        pf::ui::Device::currentDevice().setOrientation(Orientation::Portrait);
        pf::ui::Screen::mainScreen().setBounds({0, 0, 375, 667});
    }

    static std::shared_ptr<pf::ui::CameraSimulator> camera() { return pf::ui::CameraSimulator::current(); }
    // Gives the category of each recorded event whose item name equals the action, in the order
    // they were recorded; events without an item name are passed over. Callers mostly use the size
    // as a count of presses. A matching event must carry a category, since at() throws without
    // one.
    static std::vector<std::string> events(const std::string& action) {
        std::vector<std::string> found;
        for (const auto& event : pf::AnalyticsSink::shared().events()) {
            if (event.parameters.contains("item_name") && event.parameters.at("item_name").description() == action)
                found.push_back(event.parameters.at("item_category").description());
        }
        return found;
    }

    // Presents the tagger; with the camera granted, waits until the camera shows.
    PhotoTaggerViewController& open(std::shared_ptr<vbase::LocationResult> location, bool waitForCamera = true) {
        // A device made earlier is kept, so reopening within a test uses the same window, and a
        // test that needs a tablet can build its own device before calling this.
        if (!device_) device_ = std::make_unique<mediatest::Device>(root_);
        navigation_ = app::MediaScreens::presentPhotoTagger(*root_, std::move(location));
        EXPECT_TRUE(navigation_);
        auto* nav = dynamic_cast<pf::ui::NavigationController*>(navigation_.get());
        // The tagger is the first controller inside the navigation controller. Holding it in the
        // fixture keeps the returned reference valid after the tagger has closed, but the next
        // call replaces the pointer, so a reference from an earlier call must not be used after
        // that.
        tagger_ = std::static_pointer_cast<PhotoTaggerViewController>(nav->viewControllers().front());
        device_->driver().advance(1);
        if (waitForCamera) {
            // The picker may not exist yet, so it is tested before its presenter is asked for. A
            // refused or unanswered camera never meets this condition, and those tests pass false.
            // EXPECT is used because ASSERT cannot return from a function that gives back a value.
            EXPECT_TRUE(world_.runUntil([&] { return tagger_->imagePicker() && tagger_->imagePicker()->presentingViewController(); }));
            device_->settle();
        }
        return *tagger_;
    }
    // Waits for the feed server's observation to arrive and fill the overlays.
    void waitForWeather() {
        // A failed ASSERT leaves this helper only, not the test that called it. The test then runs
        // on with an empty observation, so look at this failure first when later lines fail too.
        ASSERT_TRUE(world_.runUntil([&] { return tagger_->obs() != nullptr; }));
        device_->settle();
    }
    void turn(Orientation orientation) {
        // The orientation is set on the shared device and reaches the tagger by notification; the
        // clock then moves on so that the turn's animations are over before frames and angles are
        // read.
        pf::ui::Device::currentDevice().setOrientation(orientation);
        device_->driver().advance(1);
    }
    // The photo taken and handed back.
    void takePhoto() {
        // Moves the expiry 600 seconds ahead so that the question about old weather does not come
        // between the press and the photo. It reads the observation without a check, so
        // waitForWeather must have succeeded before.
        tagger_->obs()->setExpires(pf::Date(pf::Date::now().timeIntervalSince1970() + 600));
        tagger_->takePicturePressed();
        device_->driver().advance(1);
        device_->settle();
    }
    bool closed() const { return root_->presentedViewController() == nullptr; }
    // The old-weather question is presented by the camera picker, not by the tagger, so it is
    // looked for there. Gives null without a picker, when the picker presents nothing, and when it
    // presents something other than an alert.
    pf::ui::AlertController* alert() const {
        auto* picker = tagger_->imagePicker().get();
        return picker ? dynamic_cast<pf::ui::AlertController*>(picker->presentedViewController()) : nullptr;
    }

    // Members are destroyed in reverse order of declaration, so the world outlives the root, the
    // device and the controllers that were built within it. Keep it first.
    mediatest::MediaWorld world_;
    // 2950159 is the identifier that a merge notification must carry for the tagger to refill its
    // overlays; the refill test posts the same number.
    std::shared_ptr<vbase::LocationResult> berlin_ = shelltest::place(2950159, "Berlin", 52.52, 13.405, "Europe/Berlin");
    std::shared_ptr<pf::ui::ViewController> root_ = std::make_shared<pf::ui::ViewController>();
    std::unique_ptr<mediatest::Device> device_;
    std::shared_ptr<pf::ui::ViewController> navigation_;
    std::shared_ptr<PhotoTaggerViewController> tagger_;
};

TEST_F(PhotoTaggerTest, AFreshInstallationOpensTheCameraWithTheFirstDesignTopLeft) {
    auto& tagger = open(berlin_);
    waitForWeather();
    EXPECT_EQ(tagger.modalTransitionStyle(), pf::ui::ViewController::ModalTransitionStyle::CrossDissolve);
    EXPECT_TRUE(tagger.navigationController()->isNavigationBarHidden());
    // By the time the camera is up the first appearance is over, so the flag has already been
    // cleared.
    EXPECT_FALSE(tagger.isFirst());
    const auto& picker = *tagger.imagePicker();
    EXPECT_EQ(picker.sourceType(), pf::ui::ImagePickerController::SourceType::Camera);
    // The camera's own controls are off because the tagger lays its own view, with shutter, switch
    // and arrows, over the preview. The overlay check below makes sure that this very view is the
    // one in use.
    EXPECT_FALSE(picker.showsCameraControls());
    EXPECT_FALSE(picker.allowsEditing());
    EXPECT_EQ(picker.mediaTypes(), std::vector<std::string>{pf::ui::ImagePickerController::kMediaTypeImage});
    EXPECT_EQ(picker.cameraOverlayView().get(), tagger.captureOverlayView());
    EXPECT_TRUE(pf::ui::Device::currentDevice().isGeneratingDeviceOrientationNotifications());

    EXPECT_EQ(tagger.currentOverlayID(), 0);
    EXPECT_EQ(tagger.weatherOverlayView(), tagger.photoOverlaysPortrait()[0]);
    EXPECT_EQ(tagger.weatherOverlayView()->superview(), tagger.photoContainerView());
    expectFrame(tagger.weatherOverlayView()->frame(), {0, 0, kCw, 84}, "banner top left");
    // Every design, portrait and landscape, is filled from the newest observation.
    for (const auto* designs : {&tagger.photoOverlaysPortrait(), &tagger.photoOverlaysLandscape()}) {
        // Stops here on a wrong count, because other tests index these lists by design number from
        // 0 to 3.
        ASSERT_EQ(designs->size(), 4u);
        // Only the first six letters are compared: a design without a date label of its own writes
        // the date behind the city, as in "Berlin, 6/21/26".
        for (const auto& overlay : *designs) EXPECT_EQ(overlay->cityLabel->text().substr(0, 6), "Berlin");
    }
    EXPECT_FALSE(tagger.toggleCameraButton()->isHidden());
}

TEST_F(PhotoTaggerTest, PlacesThePreviewByTheScreen) {
    struct Case {
        pf::Rect screen;
        bool tablet;
        double offset;
    };
    // The photo area is as wide as the screen and 4/3 as high. On 375 × 812 it runs from 121 to
    // 621, on 375 × 667 from 44 to 544. On the tablet it would run from 44 to 44 + 1024 = 1068,
    // past the screen's 1024.
    for (const Case& c : {Case{{0, 0, 375, 812}, false, 121}, Case{{0, 0, 375, 667}, false, 44},
                          Case{{0, 0, 768, 1024}, true, 44}}) {
        SCOPED_TRACE(c.screen.height);
        pf::ui::Screen::mainScreen().setBounds(c.screen);
        // Emptying the pointer first destroys the old device before the new one is built. A plain
        // assignment would build the new one while the old one still held the root.
        device_.reset();
        device_ = std::make_unique<mediatest::Device>(root_, c.tablet);
        auto& tagger = open(berlin_);
        const double w = c.screen.width;
        const auto transform = tagger.imagePicker()->cameraViewTransform();
        EXPECT_EQ(transform.tx, 0);
        EXPECT_EQ(transform.ty, c.offset);
        expectFrame(tagger.captureOverlayView()->frame(), c.screen, "capture overlay");
        expectFrame(tagger.photoContainerView()->frame(), {0, c.offset, w, w * 4 / 3}, "container");
        const double bottom = c.offset + w * 4 / 3;
        const double inset = tagger.view().safeAreaInsets().bottom;
        // On the tablet the photo area reaches past the screen: the bar has no height left.
        expectFrame(tagger.captureOverlayView()->viewWithTag(PhotoTaggerViewController::kControlBarTag)->frame(),
                    {0, bottom, w, std::max(0.0, c.screen.height - bottom - inset)}, "control bar");
        // The shutter keeps its centre in the bar.
        const auto shutter = tagger.takePhotoButton()->center();
        EXPECT_NEAR(shutter.x, w / 2, 1e-6);
        // Each pass presents from the same root, so the tagger has to be gone before the screen
        // changes. The assertion ends the test instead of letting later sizes fail for that
        // reason.
        tagger.cancelPressed();
        device_->driver().advance(1);
        ASSERT_TRUE(closed());
    }
}

TEST_F(PhotoTaggerTest, NextAndPreviousWrapAndAreStored) {
    auto& tagger = open(berlin_);
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // Each pair is the button (true for next) and the design expected after it. Starting from
    // design 0, the first press goes back and wraps to 3, the second goes forward and wraps to 0,
    // and the rest walk once round the four designs.
    const std::vector<std::pair<bool, int>> presses{{false, 3}, {true, 0}, {true, 1}, {true, 2}, {true, 3}, {true, 0}};
    for (const auto& [next, expected] : presses) {
        next ? tagger.nextOverlayPressed() : tagger.previousOverlayPressed();
        EXPECT_EQ(tagger.currentOverlayID(), expected);
        EXPECT_EQ(defaults.integerForKey(PhotoTaggerViewController::kOverlayKey), expected);
        EXPECT_EQ(tagger.weatherOverlayView(), tagger.photoOverlaysPortrait()[expected]);
        // The shown design has to be the last subview, since later subviews are drawn over earlier
        // ones.
        EXPECT_EQ(tagger.photoContainerView()->subviews().back(), tagger.weatherOverlayView());
    }
    // Six presses give six events, wrapping ones included. The press made after analytics is
    // switched off leaves that number at six.
    EXPECT_EQ(events("Change overlay"), std::vector<std::string>(presses.size(), "Weather photo"));
    // With analytics switched off nothing more is sent.
    defaults.setBool(true, "analyticsDisabled");
    tagger.nextOverlayPressed();
    EXPECT_EQ(events("Change overlay").size(), presses.size());
}

TEST_F(PhotoTaggerTest, AStoredDesignOutOfRangeIsWrappedAndTheCornerSurvivesReopening) {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // A stored number past the end shows the first design and one below zero shows the last. This
    // is not a remainder: 7 gives 0 where 7 mod 4 would be 3, and −3 gives 3 where a wrapped
    // remainder would be 1. The third pair shows that a number in range is left alone.
    for (const auto& [stored, shown] : std::vector<std::pair<int, int>>{{7, 0}, {-3, 3}, {2, 2}}) {
        SCOPED_TRACE(stored);
        defaults.setInteger(stored, PhotoTaggerViewController::kOverlayKey);
        auto& tagger = open(berlin_);
        EXPECT_EQ(tagger.currentOverlayID(), shown);
        // Held upright, the two strokes bring the overlay to the bottom right, the corner opposite
        // to where a fresh installation starts. A reopened tagger that ignored the stored corner
        // would therefore be noticed on both axes.
        tagger.handleSwipe(Swipe::Down);
        tagger.handleSwipe(Swipe::Right);
        tagger.cancelPressed();
        device_->driver().advance(1);
        ASSERT_TRUE(closed());
        auto& again = open(berlin_);
        EXPECT_FALSE(again.isWeatherOverlayPositionTop());
        EXPECT_FALSE(again.isWeatherOverlayPositionLeft());
        again.cancelPressed();
        device_->driver().advance(1);
        // Without this the next pass would open with the overlay already at the bottom right, and
        // its two swipes would have nothing to change. The stored design needs no such care,
        // because each pass writes it anew.
        defaults.removeObjectForKey(PhotoTaggerViewController::kPositionTopKey);
        defaults.removeObjectForKey(PhotoTaggerViewController::kPositionLeftKey);
    }
}

TEST_F(PhotoTaggerTest, SwipesMoveTheOverlayByHowTheDeviceIsHeld) {
    struct Case {
        Orientation held;
        unsigned swipe;
        bool top, left;  // from the top left corner
    };
    // A stroke on the screen is turned into the picture's frame before it moves the overlay. In
    // LandscapeLeft the picture is turned by a quarter, so right on the screen means up in the
    // picture, left means down, up means left and down means right; LandscapeRight reverses each
    // of these. Strokes towards the side where the overlay already lies leave it there, which
    // gives the rows with true, true.
    const Case cases[] = {
        {Orientation::Portrait, Swipe::Right, true, false},       {Orientation::Portrait, Swipe::Left, true, true},
        {Orientation::Portrait, Swipe::Up, true, true},           {Orientation::Portrait, Swipe::Down, false, true},
        {Orientation::LandscapeLeft, Swipe::Right, true, true},   {Orientation::LandscapeLeft, Swipe::Left, false, true},
        {Orientation::LandscapeLeft, Swipe::Up, true, true},      {Orientation::LandscapeLeft, Swipe::Down, true, false},
        {Orientation::LandscapeRight, Swipe::Right, false, true}, {Orientation::LandscapeRight, Swipe::Left, true, true},
        {Orientation::LandscapeRight, Swipe::Up, true, false},    {Orientation::LandscapeRight, Swipe::Down, true, true},
    };
    auto& tagger = open(berlin_);
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.held)) + " " + std::to_string(c.swipe));
        turn(c.held);
        // Back to the top left of the picture, whichever strokes that takes held this way.
        for (const unsigned raw : {Swipe::Right, Swipe::Left, Swipe::Up, Swipe::Down}) {
            // Tries the four strokes and sends the two that mean up and left in the picture. In
            // LandscapeLeft those are right and up on the screen. The assertion below keeps a
            // wrong starting corner from being taken for a wrong result.
            const unsigned inPicture = tagger.convertDirection(raw);
            if (inPicture == Swipe::Up || inPicture == Swipe::Left) tagger.handleSwipe(raw);
        }
        ASSERT_TRUE(tagger.isWeatherOverlayPositionTop() && tagger.isWeatherOverlayPositionLeft());
        tagger.handleSwipe(c.swipe);
        EXPECT_EQ(tagger.isWeatherOverlayPositionTop(), c.top);
        EXPECT_EQ(tagger.isWeatherOverlayPositionLeft(), c.left);
        EXPECT_EQ(defaults.boolForKey(PhotoTaggerViewController::kPositionTopKey), c.top);
        EXPECT_EQ(defaults.boolForKey(PhotoTaggerViewController::kPositionLeftKey), c.left);
    }
    // Real strokes on the photo area reach the same handler.
    turn(Orientation::Portrait);
    // Puts the overlay at the left, so that the stroke to the right has something to change. The
    // points are counted from the photo area's origin: with the area at (0, 44) the finger goes
    // from (100, 294) to (300, 294).
    tagger.handleSwipe(Swipe::Left);
    const pf::Rect area = tagger.photoContainerView()->frame();
    device_->driver().swipe({area.x + 100, area.y + 250}, {area.x + 300, area.y + 250});
    device_->driver().advance(1);
    EXPECT_FALSE(tagger.isWeatherOverlayPositionLeft());
}

TEST_F(PhotoTaggerTest, CornersOfEveryKindOfDesignPerOrientation) {
    struct Case {
        Orientation held;
        int design;  // 0 across the width (47), 1 a free card, 2 along the height (61)
        bool top, left;
        pf::Rect frame;
    };
    // Sides are named in the picture's frame and frames are given on the screen. In LandscapeLeft
    // the picture's top faces the screen's right and its left faces the screen's top, so the 200 ×
    // 132 card at top left becomes 132 × 200 at x = 375 − 132 = 243, y = 0. In LandscapeRight the
    // same corner lies at the screen's bottom left, y = 500 − 200 = 300. A design that spans a
    // whole side reacts to one of the two flags only.
    const Case cases[] = {
        {Orientation::Portrait, 1, true, true, {0, 0, 200, 132}},
        {Orientation::Portrait, 1, false, false, {kCw - 200, kCh - 132, 200, 132}},
        {Orientation::Portrait, 0, false, true, {0, kCh - 84, kCw, 84}},
        {Orientation::Portrait, 2, true, false, {kCw - 118, 0, 118, kCh}},
        {Orientation::LandscapeLeft, 1, true, true, {kCw - 132, 0, 132, 200}},
        {Orientation::LandscapeLeft, 1, false, false, {0, kCh - 200, 132, 200}},
        {Orientation::LandscapeLeft, 0, true, true, {kCw - 84, 0, 84, kCh}},
        {Orientation::LandscapeLeft, 2, false, false, {0, kCh - 118, kCw, 118}},
        {Orientation::LandscapeRight, 1, true, true, {0, kCh - 200, 132, 200}},
        {Orientation::LandscapeRight, 1, false, false, {kCw - 132, 0, 132, 200}},
        {Orientation::LandscapeRight, 0, false, true, {kCw - 84, 0, 84, kCh}},
        {Orientation::LandscapeRight, 2, true, true, {0, kCh - 118, kCw, 118}},
    };
    auto& tagger = open(berlin_);
    for (const Case& c : cases) {
        const std::string what = std::to_string(static_cast<int>(c.held)) + " design " + std::to_string(c.design) +
                                 (c.top ? " top" : " bottom") + (c.left ? " left" : " right");
        // The turn comes first because convertDirection answers for the current orientation;
        // strokes chosen before it would lead to another corner.
        turn(c.held);
        while (tagger.currentOverlayID() != c.design) tagger.nextOverlayPressed();
        // Swipes in the picture's frame: portrait strokes after turning them back.
        const auto stroke = [&](unsigned inPicture) {
            // Looks for the stroke that convertDirection maps to the wanted direction and sends
            // that one, returning at the first match so that a single stroke is made.
            for (const unsigned raw : {Swipe::Right, Swipe::Left, Swipe::Up, Swipe::Down})
                if (tagger.convertDirection(raw) == inPicture) return tagger.handleSwipe(raw);
        };
        stroke(c.top ? Swipe::Up : Swipe::Down);
        stroke(c.left ? Swipe::Left : Swipe::Right);
        device_->driver().advance(1);
        const auto& overlay = *tagger.weatherOverlayView();
        // Both landscape positions share one set of designs and differ only in the angle.
        // Comparing addresses proves that the overlay was taken from the set for this orientation.
        EXPECT_EQ(&overlay, (c.held == Orientation::Portrait ? tagger.photoOverlaysPortrait()
                                                             : tagger.photoOverlaysLandscape())[c.design].get());
        expectFrame(overlay.frame(), c.frame, what);
        // The two landscape positions are half a circle apart. 3π/2 is used instead of −π/2 to fit
        // the range that angleOf gives.
        const double quarter = c.held == Orientation::LandscapeLeft    ? std::numbers::pi / 2
                               : c.held == Orientation::LandscapeRight ? 3 * std::numbers::pi / 2
                                                                       : 0;
        EXPECT_NEAR(angleOf(overlay), quarter, 1e-9) << what;
    }
}

TEST_F(PhotoTaggerTest, DesignsSlideInFromTheirStartPointsToTheirCorners) {
    // Designs: 0 across the width (47; 375 × 84 upright, 500 × 84 turned), 1 a free card (200 ×
    // 132), 2 along the height (61; 118 × 500 upright, 118 × 375 turned). The overlay stays at the
    // left of the picture; `top` says where it is held.
    struct Case {
        Orientation held;
        int design;
        bool forward, top;
        pf::Point start;  // the frame's origin as the slide begins (the turned frame in landscape)
        pf::Rect corner;  // where it lands
    };
    // A design reached with next comes in from the picture's right, one reached with previous from
    // its left. Upright, the card going forward starts at x = 375, just past the right edge, and
    // going backward at x = −200, its own width before the left edge. In LandscapeLeft the
    // picture's right faces down the screen, so forward starts at y = 500. The other coordinate
    // already has its final value, so the slide runs along one axis.
    const Case cases[] = {
        {Orientation::Portrait, 1, true, true, {kCw, 0}, {0, 0, 200, 132}},
        {Orientation::Portrait, 1, false, false, {-200, kCh - 132}, {0, kCh - 132, 200, 132}},
        {Orientation::Portrait, 0, true, false, {kCw, kCh - 84}, {0, kCh - 84, kCw, 84}},
        {Orientation::Portrait, 0, false, true, {-kCw, 0}, {0, 0, kCw, 84}},
        {Orientation::Portrait, 2, true, true, {kCw, 0}, {0, 0, 118, kCh}},
        {Orientation::Portrait, 2, false, false, {-118, 0}, {0, 0, 118, kCh}},
        {Orientation::LandscapeLeft, 1, true, false, {0, kCh}, {0, 0, 132, 200}},
        {Orientation::LandscapeLeft, 1, false, true, {kCw - 132, -200}, {kCw - 132, 0, 132, 200}},
        {Orientation::LandscapeLeft, 0, true, true, {kCw - 84, kCh}, {kCw - 84, 0, 84, kCh}},
        {Orientation::LandscapeLeft, 0, false, false, {0, -kCh}, {0, 0, 84, kCh}},
        {Orientation::LandscapeLeft, 2, true, false, {0, kCh}, {0, 0, kCw, 118}},
        {Orientation::LandscapeLeft, 2, false, true, {0, -118}, {0, 0, kCw, 118}},
        {Orientation::LandscapeRight, 1, true, true, {0, -kCh}, {0, kCh - 200, 132, 200}},
        {Orientation::LandscapeRight, 1, false, false, {kCw - 132, 200}, {kCw - 132, kCh - 200, 132, 200}},
        {Orientation::LandscapeRight, 0, true, false, {kCw - 84, -kCh}, {kCw - 84, 0, 84, kCh}},
        {Orientation::LandscapeRight, 0, false, true, {0, kCh}, {0, 0, 84, kCh}},
        {Orientation::LandscapeRight, 2, true, true, {0, -kCh}, {0, kCh - 118, kCw, 118}},
        {Orientation::LandscapeRight, 2, false, false, {0, 118}, {0, kCh - 118, kCw, 118}},
    };
    auto& tagger = open(berlin_);
    for (const Case& c : cases) {
        const std::string what = std::to_string(static_cast<int>(c.held)) + " design " + std::to_string(c.design) +
                                 (c.forward ? " forward" : " backward") + (c.top ? " top" : " bottom");
        SCOPED_TRACE(what);
        turn(c.held);
        // Left and top or bottom in the picture's frame, by the strokes that give them held this way.
        const unsigned corner[] = {Swipe::Left, c.top ? Swipe::Up : Swipe::Down};
        for (const unsigned inPicture : corner) {
            for (const unsigned raw : {Swipe::Right, Swipe::Left, Swipe::Up, Swipe::Down})
                if (tagger.convertDirection(raw) == inPicture) tagger.handleSwipe(raw);
        }
        // The neighbour from which a single press reaches the design under test. Going forward to
        // design 0 starts from (0 + 3) % 4 = 3 and wraps; going backward to design 1 starts from
        // 2.
        const int before = (c.design + (c.forward ? 3 : 1)) % 4;
        while (tagger.currentOverlayID() != before) tagger.nextOverlayPressed();
        // Lets the slides of the preparing presses end, so that the animation read below belongs
        // to the one press being tested.
        device_->driver().advance(1);
        c.forward ? tagger.nextOverlayPressed() : tagger.previousOverlayPressed();
        ASSERT_EQ(tagger.currentOverlayID(), c.design);
        const auto& overlay = *tagger.weatherOverlayView();
        // Read before the clock moves on, while the slide is still attached to the layer. A
        // missing animation or start value ends the test, since the lines below dereference both.
        const auto slide = std::dynamic_pointer_cast<pf::ui::BasicAnimation>(overlay.layer().animationForKey("position"));
        ASSERT_TRUE(slide && slide->fromValue());
        // The animated position is the view's centre, so half the size is taken off to get the
        // origin. For the upright card going forward, the centre (475, 66) less (100, 66) gives
        // (375, 0). The size comes from the frame, so in landscape it is the turned one, 132 ×
        // 200.
        const auto from = std::get<pf::Point>(*slide->fromValue());
        const pf::Size size = overlay.frame().size();
        EXPECT_NEAR(from.x - size.width / 2, c.start.x, 1e-6);
        EXPECT_NEAR(from.y - size.height / 2, c.start.y, 1e-6);
        EXPECT_NEAR(slide->duration(), PhotoTaggerViewController::kAnimationDuration, 1e-9);
        device_->driver().advance(1);
        expectFrame(overlay.frame(), c.corner, "in its corner");
    }
}

TEST_F(PhotoTaggerTest, ButtonsFollowTheDevice) {
    struct Case {
        Orientation held;
        pf::Point previous, next;
        double angle;
    };
    // The arrows start as squares of 44, and the photo area also begins 44 points down on this
    // screen. The previous button is centred on the area's height: 44 + (500 − 44) / 2 = 272.
    const double side = 44, top = 44;
    auto& tagger = open(berlin_);
    expectFrame(tagger.previousButton()->frame(), {0, top + (kCh - side) / 2, side, side}, "at the start");
    // Before each turn the buttons get shapes of their own, neither square nor alike: each must
    // become the square of its own width (40 and 52), and the next one is placed by the previous
    // one's size.
    const double p = 40, n = 52, middle = (kCw - p) / 2;
    // Held in landscape, the arrows move to the middle of the area's short sides: x = (375 − 40) /
    // 2 = 167.5, with y = 44 at one end and 44 + 500 − 40 = 504 at the other. The two swap ends
    // between LandscapeLeft and LandscapeRight. Upright both sit at y = 274, and the next button
    // uses its own width to touch the right edge, 375 − 52 = 323.
    const Case cases[] = {
        {Orientation::LandscapeLeft, {middle, top}, {middle, top + kCh - p}, std::numbers::pi / 2},
        {Orientation::LandscapeRight, {middle, top + kCh - p}, {middle, top}, 3 * std::numbers::pi / 2},
        {Orientation::Portrait, {0, top + (kCh - p) / 2}, {kCw - n, top + (kCh - p) / 2}, 0},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(static_cast<int>(c.held));
        // Set anew in each pass, because the turn before has already made both buttons square. It
        // must come before the turn, which is what lays them out again.
        tagger.previousButton()->setBounds({0, 0, p, 64});
        tagger.nextButton()->setBounds({0, 0, n, 30});
        turn(c.held);
        EXPECT_EQ(tagger.currentOrientation(), static_cast<int>(c.held));
        expectFrame(tagger.previousButton()->frame(), {c.previous.x, c.previous.y, p, p}, what + " previous");
        expectFrame(tagger.nextButton()->frame(), {c.next.x, c.next.y, n, n}, what + " next");
        for (const auto* button : {tagger.previousButton(), tagger.nextButton(), tagger.takePhotoButton(), tagger.toggleCameraButton()})
            EXPECT_NEAR(angleOf(*button), c.angle, 1e-9) << what;
    }
    // Upside down, flat or unknown keep what was shown.
    turn(Orientation::LandscapeLeft);
    // Starts from LandscapeLeft rather than upright, so that a tagger falling back to portrait on
    // these values would be noticed.
    for (const Orientation ignored : {Orientation::PortraitUpsideDown, Orientation::FaceUp, Orientation::Unknown}) {
        turn(ignored);
        EXPECT_EQ(tagger.currentOrientation(), PhotoTaggerViewController::kLandscapeLeft);
    }
}

TEST_F(PhotoTaggerTest, OldWeatherAsksBeforeThePhoto) {
    auto& tagger = open(berlin_);
    waitForWeather();
    // Ages are seconds since the observation expired. Up to and including 1500, which is 25
    // minutes, the photo is taken at once; at 1501 the question comes first. The middle row marks
    // the limit as still allowed, so it relies on the clock reading the same at the press as when
    // the expiry is set.
    for (const auto& [age, asks] : std::vector<std::pair<double, bool>>{{1499, false}, {1500, false}, {1501, true}}) {
        SCOPED_TRACE(age);
        tagger.obs()->setExpires(pf::Date(pf::Date::now().timeIntervalSince1970() - age));
        const auto before = events("Take photo").size();
        // Keeps the last picture alive while the next is made, so the comparison of pointers below
        // cannot be fooled by a reused address.
        const auto previous = tagger.composedImage();
        tagger.takePicturePressed();
        EXPECT_EQ(tagger.imagePicker()->isTakingPicture(), !asks);
        EXPECT_EQ(alert() != nullptr, asks);
        // The press is counted whether or not the question comes up, and going on from the alert
        // must not count as a second one.
        EXPECT_EQ(events("Take photo").size(), before + 1);
        if (asks) {
            EXPECT_EQ(alert()->alertTitle(), "Data not current!");
            EXPECT_EQ(alert()->message(), "The indicated weather data has not been updated recently.");
            EXPECT_EQ(alert()->actionTitles(), (std::vector<std::string>{"Cancel", "Proceed anyway"}));  // as shown
            // The action that goes on with the photo is the one carrying the Cancel style. The
            // tests therefore choose actions by title and not by style.
            EXPECT_EQ(alert()->actions()[1]->style(), pf::ui::AlertAction::Style::Cancel);
            device_->driver().advance(1);
            device_->driver().pressAlertAction("Proceed anyway");
        }
        // The photo comes back and the camera closes; open it again for the next age.
        device_->driver().advance(1);
        ASSERT_TRUE(tagger.composedImage());
        EXPECT_NE(tagger.composedImage(), previous);
        // Leaves the result and brings the camera back. Without it the next age would be tried
        // with the picker dismissed, where neither the shutter nor the alert could work.
        tagger.capturePressed();
        device_->driver().advance(1);
    }
}

TEST_F(PhotoTaggerTest, WithoutWeatherEveryPhotoAsksFirstAndCancelCloses) {
    // No location handed in and the location-based favourite off: the overlays keep the file's content.
    auto& tagger = open(nullptr);
    EXPECT_FALSE(tagger.location());
    EXPECT_FALSE(tagger.obs());
    EXPECT_EQ(tagger.photoOverlaysPortrait()[1]->cityLabel->text(), "");
    // A missing observation leads to the same question as an expired one. Choosing Cancel there
    // closes the whole tagger, not just the alert, and closing also stops the orientation
    // notifications that opening had started.
    tagger.takePicturePressed();
    ASSERT_TRUE(alert());
    device_->driver().advance(1);
    device_->driver().pressAlertAction("Cancel");
    device_->driver().advance(1);
    EXPECT_TRUE(closed());
    EXPECT_FALSE(pf::ui::Device::currentDevice().isGeneratingDeviceOrientationNotifications());
}

TEST_F(PhotoTaggerTest, ALocationWithoutIdentifierLoadsNothing) {
    // Zero stands for a location without an identifier. Five steps of the clock give a load time
    // to start and show itself before the observation is checked to be still missing.
    auto nowhere = shelltest::place(0, "Nowhere", 10, 10, "Mars/Olympus");
    auto& tagger = open(nowhere);
    device_->driver().advance(5);
    EXPECT_FALSE(tagger.obs());
    EXPECT_EQ(tagger.photoOverlaysPortrait()[0]->cityLabel->text(), "");
}

TEST_F(PhotoTaggerTest, ThePhotoIsComposedSavedAndShareable) {
    struct Case {
        Orientation held;
        pf::ui::CameraDevice camera;
        pf::Image::Orientation photo, picture;
    };
    using O = pf::Image::Orientation;
    // The photo's orientation follows from the camera used: Right from the rear one however the
    // device is held, LeftMirrored from the front one. The composed picture's orientation follows
    // from how the device is held. The pixels stay 750 × 1000 in each case, and the orientation
    // value carries the turn.
    const Case cases[] = {
        {Orientation::Portrait, pf::ui::CameraDevice::Rear, O::Right, O::Up},
        {Orientation::LandscapeRight, pf::ui::CameraDevice::Rear, O::Right, O::Right},
        {Orientation::LandscapeLeft, pf::ui::CameraDevice::Front, O::LeftMirrored, O::Left},
    };
    auto& tagger = open(berlin_);
    waitForWeather();
    const pf::PhotoLibrarySimulator library;
    std::size_t saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.held));
        turn(c.held);
        // The camera keeps its last setting from pass to pass, so the switch is pressed only when
        // the case needs the other one. Here that happens once, before the third photo.
        if (tagger.imagePicker()->cameraDevice() != c.camera) tagger.toggleCameraPressed();
        ASSERT_EQ(tagger.imagePicker()->cameraDevice(), c.camera);
        takePhoto();
        // Taking the photo swaps the camera for the result screen: the picker goes, the navigation
        // bar appears and orientation notifications stop. The next pass can turn the device again
        // only because capturePressed reopens the camera first.
        EXPECT_FALSE(tagger.imagePicker()->presentingViewController());
        EXPECT_FALSE(tagger.navigationController()->isNavigationBarHidden());
        EXPECT_FALSE(pf::ui::Device::currentDevice().isGeneratingDeviceOrientationNotifications());
        const auto& photo = tagger.photoContainerImageView()->image();
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->orientation(), c.photo);
        EXPECT_EQ(photo->scale(), 1.0);
        const auto& picture = tagger.composedImage();
        ASSERT_TRUE(picture);
        // The container's size in points times the screen's scale, not the camera's resolution.
        EXPECT_EQ(picture->width(), 750);
        EXPECT_EQ(picture->height(), 1000);
        EXPECT_EQ(picture->orientation(), c.picture);
        EXPECT_EQ(tagger.finalImageView()->image(), picture);
        EXPECT_EQ(tagger.navigationItem().rightBarButtonItem(), tagger.actionButton());
        // Saving ends some time after the picture is composed, so the test waits for the library
        // to grow by exactly one before counting it.
        ASSERT_TRUE(world_.runUntil([&] { return library.assets().size() == saved + 1; }));
        ++saved;
        tagger.capturePressed();
        device_->driver().advance(1);
    }
    // Three photos must leave a single album holding them all, so later saves have to find the
    // album made by the first.
    ASSERT_EQ(library.albums().size(), 1u);
    EXPECT_EQ(library.albums().front().localizedTitle, "Veltrano");
    EXPECT_EQ(library.assetsInAlbum(library.albums().front().localIdentifier).size(), saved);
}

TEST_F(PhotoTaggerTest, ADeniedSaveStaysShareableAndSharingIsGated) {
    // Overrides the grant from SetUp before the tagger opens. The refusal must cost only the copy
    // in the library; the composed picture stays in memory and can still be shared.
    pf::PhotoLibrarySimulator().setAuthorizationStatus(pf::PhotoAuthorizationStatus::Denied);
    auto& tagger = open(berlin_);
    // Before a photo there is nothing to share, but the press is counted.
    tagger.sharePressed();
    EXPECT_FALSE(tagger.presentedViewController() && dynamic_cast<pf::ui::ActivityViewController*>(tagger.presentedViewController()));
    EXPECT_EQ(events("Share photo").size(), 1u);

    waitForWeather();
    takePhoto();
    device_->driver().advance(1);
    EXPECT_TRUE(pf::PhotoLibrarySimulator().assets().empty());
    ASSERT_TRUE(tagger.composedImage());
    // Goes through the bar button instead of calling sharePressed, so the button's link to the
    // handler is checked too. It adds the second event.
    tagger.actionButton()->performAction();
    device_->driver().advance(1);
    auto* sheet = dynamic_cast<pf::ui::ActivityViewController*>(tagger.presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->activityItems().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<pf::ui::ActivityItemSource>>(sheet->activityItems()[0]));
    const auto* picture = std::get_if<std::shared_ptr<const pf::Image>>(&sheet->activityItems()[1]);
    ASSERT_TRUE(picture);
    // The sheet gets the very picture that was composed, compared by pointer, next to an item
    // source that comes before it.
    EXPECT_EQ(*picture, tagger.composedImage());
    EXPECT_EQ(events("Share photo").size(), 2u);
    // The sheet has to go before the next press, so that the last check is about the analytics
    // switch and not about a sheet already being shown.
    sheet->dismissViewController(false);
    device_->driver().advance(1);

    pf::UserDefaults::standardUserDefaults().setBool(true, "analyticsDisabled");
    tagger.sharePressed();
    EXPECT_EQ(events("Share photo").size(), 2u);
}

TEST_F(PhotoTaggerTest, RefusedCameraPickerCancelAndDoneClose) {
    {
        SCOPED_TRACE("refused at the prompt");
        camera()->setAuthorizationStatus(pf::ui::CaptureAuthorizationStatus::NotDetermined);
        // No wait for the camera, because it will not show until the prompt is answered, and here
        // the answer is no.
        auto& tagger = open(berlin_, false);
        ASSERT_TRUE(world_.runUntil([] { return camera()->isPromptPending(); }));
        EXPECT_FALSE(camera()->answerPrompt(false));
        // Each round of the wait also moves the animation clock, since the refusal arrives through
        // the world's loop while the closing needs the clock. The picker must not have been made
        // at all.
        ASSERT_TRUE(world_.runUntil([&] { device_->driver().advance(1); return closed(); }));
        EXPECT_FALSE(tagger.imagePicker());
    }
    // The refusal would otherwise hold for the blocks below, which wait for the camera to show.
    camera()->setAuthorizationStatus(pf::ui::CaptureAuthorizationStatus::Authorized);
    {
        SCOPED_TRACE("the picker's cancel");
        auto& tagger = open(berlin_);
        // Calls the delegate method directly, as the picker would on its own cancel. It must close
        // the tagger behind the picker as well.
        tagger.imagePickerControllerDidCancel(*tagger.imagePicker());
        device_->driver().advance(1);
        EXPECT_TRUE(closed());
        EXPECT_FALSE(pf::ui::Device::currentDevice().isGeneratingDeviceOrientationNotifications());
    }
    {
        SCOPED_TRACE("the cancel control");
        auto& tagger = open(berlin_);
        // A real tap on the control, to check that it is connected and can be reached through the
        // overlay lying on the camera.
        device_->driver().tap(*tagger.outlets().cancelButtonIPhone4);
        device_->driver().advance(1);
        EXPECT_TRUE(closed());
    }
    {
        SCOPED_TRACE("done after a photo");
        open(berlin_);
        waitForWeather();
        takePhoto();
        // This button sits in the navigation bar, which is hidden while the camera shows, so a
        // photo has to be taken first.
        device_->driver().tapBarButton("Stop");
        device_->driver().advance(1);
        EXPECT_TRUE(closed());
    }
}

TEST_F(PhotoTaggerTest, ADeviceWithOneCameraShowsNoSwitch) {
    camera()->setCameras(true, false);
    // With one camera there is nothing to switch to, so the button is hidden instead of being left
    // without effect. The cameras are set before opening.
    auto& tagger = open(berlin_);
    EXPECT_TRUE(tagger.toggleCameraButton()->isHidden());
}

TEST_F(PhotoTaggerTest, RefillsOnlyForMergesOfItsLocation) {
    auto& tagger = open(berlin_);
    waitForWeather();
    const auto& card = tagger.photoOverlaysPortrait()[1];
    const std::string filled = card->cityLabel->text();
    auto& center = pf::NotificationCenter::defaultCenter();
    // Plants a text that no fill would write, so a refill shows as its disappearance. The first
    // notification names another location and must leave it; the second names Berlin and must
    // replace it. Both results are read straight after posting, without waiting, so the refill has
    // to happen within the post.
    card->cityLabel->setText("stale");
    center.post(vbase::OVMeteoContextDidMergeNotification, nullptr, {{"uid", 2643743}});
    EXPECT_EQ(card->cityLabel->text(), "stale");
    center.post(vbase::OVMeteoContextDidMergeNotification, nullptr, {{"uid", 2950159}});
    EXPECT_EQ(card->cityLabel->text(), filled);
}

TEST_F(PhotoTaggerTest, TurningTheScreenResetsTheZoomedResult) {
    auto& tagger = open(berlin_);
    waitForWeather();
    takePhoto();
    auto& result = *tagger.finalImageView();
    result.setTransform(pf::AffineTransform::scale(4, 4));
    // Makes sure the zoom has taken hold; otherwise the reset to 1 after the turn would pass
    // without proving anything.
    ASSERT_GT(result.zoomFactor(), 3.9);
    pf::ui::TransitionCoordinator::transitionWindowToSize(device_->window(), {667, 375});
    device_->settle();
    EXPECT_NEAR(result.zoomFactor(), 1, 1e-9);
    expectFrame(result.frame(), tagger.view().bounds(), "result");
    EXPECT_EQ(tagger.supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskAllButUpsideDown);
}

TEST_F(PhotoTaggerTest, TheEditedPictureWinsAndOtherMediaOnlyCloseTheCamera) {
    const auto solid = [](int width, int height) {
        // Three bytes per pixel and rows without padding, so 40 × 30 needs 3600 bytes. The
        // buffer's size, the layout and the row length have to agree, because the result of
        // fromPixels is dereferenced unchecked.
        const pf::Data pixels(static_cast<std::size_t>(width) * height * 3, 0x80);
        return std::make_shared<const pf::Image>(
            *pf::Image::fromPixels(width, height, pf::Image::PixelLayout::RGB8, static_cast<std::size_t>(width) * 3, pixels));
    };
    auto& tagger = open(berlin_);
    waitForWeather();
    {
        SCOPED_TRACE("a film");
        // The film entry carries a usable picture on purpose: it must be turned down for its media
        // type, not for lack of an image. The camera still closes and the bar returns, but nothing
        // is composed and no share button appears.
        tagger.didFinishPickingMediaWithInfo(*tagger.imagePicker(), {"public.movie", solid(40, 30), nullptr});
        device_->driver().advance(1);
        EXPECT_FALSE(tagger.imagePicker()->presentingViewController());
        EXPECT_FALSE(tagger.navigationController()->isNavigationBarHidden());
        EXPECT_FALSE(tagger.photoContainerImageView()->image());
        EXPECT_FALSE(tagger.composedImage());
        EXPECT_FALSE(tagger.navigationItem().rightBarButtonItem());
    }
    tagger.capturePressed();
    device_->driver().advance(1);
    {
        SCOPED_TRACE("an edited photo");
        // The original and the edited picture differ in size, so 24 × 18 in the image view proves
        // that the edited one was used.
        tagger.didFinishPickingMediaWithInfo(*tagger.imagePicker(),
                                             {pf::ui::ImagePickerController::kMediaTypeImage, solid(40, 30), solid(24, 18)});
        device_->driver().advance(1);
        const auto& photo = tagger.photoContainerImageView()->image();
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->width(), 24);
        EXPECT_EQ(photo->height(), 18);
        EXPECT_TRUE(tagger.composedImage());
    }
}

TEST_F(PhotoTaggerTest, TheCameraIsAskedForOnlyAtTheFirstAppearance) {
    camera()->setAuthorizationStatus(pf::ui::CaptureAuthorizationStatus::NotDetermined);
    auto& tagger = open(berlin_, false);
    ASSERT_TRUE(world_.runUntil([] { return camera()->isPromptPending(); }));
    EXPECT_FALSE(camera()->answerPrompt(true));
    ASSERT_TRUE(world_.runUntil([&] { return tagger.imagePicker() && tagger.imagePicker()->presentingViewController(); }));
    // One appearance, one request. The same count is checked again at the end, after the tagger
    // has appeared a second time.
    EXPECT_EQ(camera()->promptRequests(), 1);
    // The camera goes away without a photo (as the system may take it); the tagger appears again
    // and asks nothing more, even where a prompt would show.
    camera()->setAuthorizationStatus(pf::ui::CaptureAuthorizationStatus::NotDetermined);
    // Dismisses the picker without its cancel callback, which would have closed the tagger. The
    // tagger therefore has to stay open with no camera over it.
    tagger.imagePicker()->dismissViewController(false);
    device_->driver().advance(1);
    device_->settle();
    EXPECT_FALSE(camera()->isPromptPending());
    EXPECT_EQ(camera()->promptRequests(), 1);
    EXPECT_FALSE(closed());
}

TEST_F(PhotoTaggerTest, AnUnknownZoneDatesTheOverlaysByTheDevice) {
    // 10:20 UTC on 21 June is already 22 June on Kiritimati (UTC+14), still 21 June in Berlin.
    pf::Environment::current().setDefaultTimeZoneName("Pacific/Kiritimati");
    struct Case {
        const char* zone;
        const char* date;
    };
    // A zone name that cannot be resolved falls back to the device's zone. At 10:20 UTC that is
    // 00:20 on the 22nd on Kiritimati, while Berlin in summer has 12:20 on the 21st, so the two
    // rows must show different dates.
    for (const Case& c : {Case{"Europe/Berlin", "6/21/26"}, Case{"Mars/Olympus", "6/22/26"}}) {
        SCOPED_TRACE(c.zone);
        auto& tagger = open(shelltest::place(2950159, "Berlin", 52.52, 13.405, c.zone));
        waitForWeather();
        // Designs show the date either in a label of their own or behind the city name. The flags
        // make sure both forms came up, so the check below fails if the designs ever hold just one
        // of them.
        bool dated = false, inlined = false;
        for (const auto& overlay : tagger.photoOverlaysPortrait()) {
            if (overlay->dateLabel) {
                EXPECT_EQ(overlay->dateLabel->text(), c.date);
                dated = true;
            } else {
                EXPECT_EQ(overlay->cityLabel->text(), std::string("Berlin, ") + c.date);
                inlined = true;
            }
        }
        EXPECT_TRUE(dated && inlined);
        tagger.cancelPressed();
        device_->driver().advance(1);
        ASSERT_TRUE(closed());
    }
}

TEST_F(PhotoTaggerTest, TheOldWeatherAlertSpeaksTheUsersLanguage) {
    // Set before the tagger opens, so that its texts are looked up in German from the start.
    pf::Environment::current().setPreferredLocalization("de");
    auto& tagger = open(berlin_);
    waitForWeather();
    // An hour is well past the limit of 1500 seconds, so the alert is certain to come.
    tagger.obs()->setExpires(pf::Date(pf::Date::now().timeIntervalSince1970() - 3600));
    tagger.takePicturePressed();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->alertTitle(), "Daten nicht aktuell!");
    EXPECT_EQ(alert()->message(), "Die angezeigten Wetterdaten wurden länger nicht aktualisiert.");
    EXPECT_EQ(alert()->actionTitles(), (std::vector<std::string>{"Abbrechen", "Trotzdem fortfahren"}));
    device_->driver().advance(1);
    device_->driver().pressAlertAction("Abbrechen");
    device_->driver().advance(1);
    EXPECT_TRUE(closed());
}

TEST_F(PhotoTaggerTest, WritesTheScreensForPeopleToLookAt) {
    // The pictures are written for people and compared with nothing here. The test asks only that
    // each write hands back a false value.
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    auto& tagger = open(berlin_);
    waitForWeather();
    device_->driver().advance(1);
    EXPECT_FALSE(gallery.write(device_->window(), "photo-tagger-camera"));

    turn(Orientation::LandscapeRight);
    device_->settle();
    EXPECT_FALSE(gallery.write(device_->window(), "photo-tagger-camera-landscape-right"));
    // Turned back upright before the photo, so the result is composed and shown upright.
    turn(Orientation::Portrait);

    tagger.obs()->setExpires(pf::Date(pf::Date::now().timeIntervalSince1970() - 3600));
    tagger.takePicturePressed();
    device_->driver().advance(1);
    device_->settle();
    EXPECT_FALSE(gallery.write(device_->window(), "photo-tagger-stale-alert"));
    device_->driver().pressAlertAction("Proceed anyway");
    device_->driver().advance(1);
    device_->settle();
    ASSERT_TRUE(tagger.composedImage());
    EXPECT_FALSE(gallery.write(device_->window(), "photo-tagger-result"));

    // Zoomed in on the overlay's corner.
    auto& result = *tagger.finalImageView();
    result.setTransform(pf::AffineTransform::scale(2.5, 2.5));
    // Asks for a centre far outside and lets the view pull it back to the furthest place it
    // allows. That pushes the enlarged picture right and down as far as it goes, which brings its
    // top left corner, where the overlay lies, into sight.
    result.setCenter(result.constrictToBounds({1e4, 1e4}));
    device_->settle();
    EXPECT_FALSE(gallery.write(device_->window(), "photo-tagger-result-zoomed"));
}

}  // namespace
