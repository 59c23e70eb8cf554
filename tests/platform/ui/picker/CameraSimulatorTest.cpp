/*
 * Exercises the simulated camera behind the capture permission calls: the access prompt, the
 * authorization status, the cameras present and the picture each one gives. Requests go through
 * CaptureDevice, while the tests play the user on CameraSimulator::current(). That simulator
 * belongs to the current TestEnvironment, so each test creates its environment first. Prompt
 * answers arrive on another thread, which is why Answer holds atomics and heard() runs the main
 * loop until one is in.
 */
#include "platform/ui/picker/CameraSimulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/picker/CaptureDevice.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::ui::CameraDevice;
using pf::ui::CameraSimulator;
using pf::ui::CaptureAuthorizationStatus;
using pf::ui::CaptureDevice;

// What one access request heard, and on which thread.
struct Answer {
    // The callbacks set this last, so a test that sees it true can rely on the values stored
    // before it.
    std::atomic<bool> heard{false};
    std::atomic<bool> granted{false};
    std::atomic<bool> onMainThread{false};
};

// Asks for video access and returns without waiting. The callback holds its own share of the
// answer, so a late call still writes to a live object after the test has let go.
std::shared_ptr<Answer> request() {
    auto answer = std::make_shared<Answer>();
    CaptureDevice::requestAccessForMediaType(CaptureDevice::kMediaTypeVideo, [answer](bool granted) {
        answer->granted = granted;
        answer->onMainThread = pf::RunLoop::isMainThread();
        answer->heard = true;
    });
    return answer;
}

CaptureAuthorizationStatus videoAccess() {
    return CaptureDevice::authorizationStatusForMediaType(CaptureDevice::kMediaTypeVideo);
}

// Runs the main loop until the callback has been called; false means that it did not come within
// the limit of 5.
bool heard(const std::shared_ptr<Answer>& answer) {
    return pf::RunLoop::main().runUntil([&] { return answer->heard.load(); }, 5);
}

TEST(CameraSimulatorTest, TheAccessPromptWaitsForTheUsersAnswerGivenOnAWorkerThread) {
    testsupport::TestEnvironment environment;
    auto camera = CameraSimulator::current();
    EXPECT_EQ(videoAccess(), CaptureAuthorizationStatus::NotDetermined);
    // The result is an error: set when the answer is refused, empty when it is taken. Hence
    // EXPECT_TRUE for the refusal here and ASSERT_FALSE for the accepted answer below.
    EXPECT_TRUE(camera->answerPrompt(true));  // no prompt yet: refused

    auto first = request();
    // Both requests wait on the same prompt: the count rises to 2, yet the single answer below
    // settles both.
    auto second = request();
    EXPECT_TRUE(camera->isPromptPending());
    EXPECT_EQ(camera->promptRequests(), 2);
    EXPECT_FALSE(first->heard);
    ASSERT_FALSE(camera->answerPrompt(true));
    ASSERT_TRUE(heard(first));
    ASSERT_TRUE(heard(second));
    EXPECT_TRUE(first->granted);
    EXPECT_FALSE(first->onMainThread);
    EXPECT_EQ(videoAccess(), CaptureAuthorizationStatus::Authorized);

    // Once chosen, a request is answered at once and shows no prompt.
    camera->setAuthorizationStatus(CaptureAuthorizationStatus::Restricted);
    auto later = request();
    EXPECT_FALSE(camera->isPromptPending());
    ASSERT_TRUE(heard(later));
    EXPECT_FALSE(later->granted);
    // Still 2, because a request made after the decision is not counted as a prompt.
    EXPECT_EQ(camera->promptRequests(), 2);
}

TEST(CameraSimulatorTest, OnlyVideoCanBeAllowed) {
    testsupport::TestEnvironment environment;
    CameraSimulator::current()->setAuthorizationStatus(CaptureAuthorizationStatus::Authorized);
    // Authorizing video does not carry over to another media type: its status is Restricted, and a
    // request for it is answered with false instead of being left waiting.
    EXPECT_EQ(CaptureDevice::authorizationStatusForMediaType("soun"), CaptureAuthorizationStatus::Restricted);
    auto answer = std::make_shared<Answer>();
    CaptureDevice::requestAccessForMediaType("soun", [answer](bool granted) {
        answer->granted = granted;
        answer->heard = true;
    });
    ASSERT_TRUE(heard(answer));
    EXPECT_FALSE(answer->granted);
}

TEST(CameraSimulatorTest, EachSandboxHasItsOwnDevice) {
    // Declared outside the block to keep the first simulator alive. Were it freed, the next one
    // could be given the same address and the comparison below would prove nothing.
    std::shared_ptr<CameraSimulator> first;
    {
        testsupport::TestEnvironment environment;
        first = CameraSimulator::current();
        first->setCameras(true, false);
        EXPECT_FALSE(first->hasCamera(CameraDevice::Front));
    }
    testsupport::TestEnvironment environment;
    EXPECT_NE(CameraSimulator::current(), first);
    EXPECT_TRUE(CameraSimulator::current()->hasCamera(CameraDevice::Front));
}

// Drawn upright, the rear camera's scene has sky at the top and grass at the bottom, although
// its pixels lie on their side as a sensor's do.
TEST(CameraSimulatorTest, TheScenesStandUprightOnceTheirTagIsApplied) {
    testsupport::TestEnvironment environment;
    auto camera = CameraSimulator::current();
    for (CameraDevice device : {CameraDevice::Rear, CameraDevice::Front}) {
        const std::shared_ptr<const pf::Image> picture = camera->picture(device);
        ASSERT_TRUE(picture);
        // width() and height() count the stored pixels, while size() has the orientation applied.
        // The same picture is therefore wider than tall here and 960 by 1280 on the next line.
        EXPECT_GT(picture->width(), picture->height());  // landscape pixels
        EXPECT_EQ(picture->size(), (pf::Size{960, 1280}));
    }
    EXPECT_EQ(camera->picture(CameraDevice::Rear)->orientation(), pf::Image::Orientation::Right);
    EXPECT_EQ(camera->picture(CameraDevice::Front)->orientation(), pf::Image::Orientation::LeftMirrored);

    std::optional<pf::BitmapContext> context =
        pf::BitmapContext::create(96, 128, pf::BitmapContext::Format::OpaqueRGB);
    ASSERT_TRUE(context);
    // Together the two calls map y to 128 - y, so the rectangle's y of 0 lands on the top edge.
    // The order matters: scaling first would give -128 - y, which is outside the context.
    context->translate(0, 128);
    context->scale(1, -1);
    context->drawImageInRect(*camera->picture(CameraDevice::Rear), {0, 0, 96, 128});
    const std::optional<pf::Image> drawn = context->makeImage();
    ASSERT_TRUE(drawn);
    // Rows 4 and 124 of 128 lie close to the top and bottom edges. Only the strongest channel is
    // compared, blue for sky and green for grass, so the exact shades may change.
    const testsupport::Pixel sky = testsupport::pixelAt(*drawn, 10, 4);
    const testsupport::Pixel grass = testsupport::pixelAt(*drawn, 10, 124);
    EXPECT_GT(sky[2], sky[1]);
    EXPECT_GT(sky[2], sky[0]);
    EXPECT_GT(grass[1], grass[0]);
    EXPECT_GT(grass[1], grass[2]);

    auto fixture = std::make_shared<const pf::Image>(
        *pf::Image::readFile(testsupport::TestEnvironment::fixture("images/rgb.jpg")));
    camera->setPicture(CameraDevice::Front, fixture);
    EXPECT_EQ(camera->picture(CameraDevice::Front), fixture);
    // Null takes the set picture away, and the camera answers with its own scene again.
    camera->setPicture(CameraDevice::Front, nullptr);
    EXPECT_NE(camera->picture(CameraDevice::Front), fixture);
}

// A scene is shared while it is held and drawn again, the same, once nothing holds it.
TEST(CameraSimulatorTest, AScenesPictureIsSharedWhileHeldAndDrawnAgainAfter) {
    testsupport::TestEnvironment environment;
    auto camera = CameraSimulator::current();
    std::shared_ptr<const pf::Image> held = camera->picture(CameraDevice::Rear);
    ASSERT_TRUE(held);
    EXPECT_EQ(camera->picture(CameraDevice::Rear), held);
    EXPECT_NE(camera->picture(CameraDevice::Front), held);
    // Watches the picture without owning it. It can expire below only if the simulator keeps no
    // owning pointer of its own.
    const std::weak_ptr<const pf::Image> gone = held;
    // Taken before the reset, since held is empty afterwards.
    const pf::Data pixels = held->bytes();
    held.reset();
    EXPECT_TRUE(gone.expired());
    const std::shared_ptr<const pf::Image> again = camera->picture(CameraDevice::Rear);
    ASSERT_TRUE(again);
    // The old object is gone, so the pixels are compared instead of the pointers.
    EXPECT_EQ(again->bytes(), pixels);
    EXPECT_EQ(again->orientation(), pf::Image::Orientation::Right);
}

}  // namespace
