/*
 * Checks how the camera screen stacks and places its preview, overlay and controls, then writes
 * that screen to the gallery once for each camera. The pictures come from the simulated camera of
 * the current TestEnvironment. The gallery pictures are for people to judge; the test itself only
 * checks that writing them succeeds.
 */
#include "platform/ui/picker/CameraView.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/picker/CameraSimulator.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Rect;
using pf::ui::CameraView;

TEST(CameraViewTest, ThePreviewFillsA3By4AreaAtTheTopUnderItsTransform) {
    testsupport::TestEnvironment environment;
    auto view = std::make_shared<CameraView>(Rect{0, 0, 375, 667});
    view->setPicture(pf::ui::CameraSimulator::current()->picture(pf::ui::CameraDevice::Rear));
    view->setCameraTransform(pf::AffineTransform::translation(0, 44));
    auto overlay = std::make_shared<pf::ui::View>(view->bounds());
    view->setOverlayView(overlay);
    view->layoutIfNeeded();
    // A width of 375 at 3 to 4 gives a height of 375 * 4 / 3 = 500. The frame includes the
    // transform, which moves the top from 0 to 44.
    EXPECT_EQ(view->preview().frame(), (Rect{0, 44, 375, 500}));
    EXPECT_EQ(view->cameraTransform(), pf::AffineTransform::translation(0, 44));
    // Overlay over the picture, controls over both.
    ASSERT_EQ(view->subviews().size(), 3u);
    EXPECT_EQ(view->subviews()[1], overlay);
    EXPECT_EQ(view->subviews()[2].get(), &view->controls());
    EXPECT_EQ(view->controls().frame(), (Rect{0, 667 - CameraView::kControlsHeight, 375, CameraView::kControlsHeight}));
    view->setShowsControls(false);
    EXPECT_TRUE(view->controls().isHidden());
    // Null removes the overlay from the view, not just from the property.
    view->setOverlayView(nullptr);
    EXPECT_FALSE(overlay->superview());
}

TEST(CameraViewTest, WritesTheCameraScreenForPeopleToLookAt) {
    testsupport::TestEnvironment environment;
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    for (const auto& [device, name] : {std::pair{pf::ui::CameraDevice::Rear, "camera-rear"},
                                       {pf::ui::CameraDevice::Front, "camera-front"}}) {
        auto view = std::make_shared<CameraView>(Rect{0, 0, 375, 667});
        view->setPicture(pf::ui::CameraSimulator::current()->picture(device));
        // write() answers with an error, so false means the picture was written.
        EXPECT_FALSE(gallery.write(*view, name, 2)) << name;
    }
}

}  // namespace
