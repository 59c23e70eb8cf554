/*
 * Checks the activity indicator, the progress bar and the visual effect view. The indicator is
 * driven by advancing the main run loop by hand, so its phase can be predicted without waiting.
 * The other two are drawn with snapshot, and single pixels are compared with colours worked out
 * beforehand.
 */
#include "platform/ui/controls/ActivityIndicatorView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/controls/VisualEffectView.h"
#include "platform/ui/render/Snapshot.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::ui::ActivityIndicatorView;
using pf::ui::ProgressView;

TEST(IndicatorTest, AnActivityIndicatorTurnsOnTheClockAndHidesWhenStopped) {
    testsupport::TestEnvironment env;
    ActivityIndicatorView spinner(ActivityIndicatorView::Style::WhiteLarge);
    EXPECT_EQ(spinner.frame().width, 37);
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_FALSE(spinner.isHidden());
    // Scrolling does not stop it: it turns in the tracking mode too.
    const auto tracking = pf::RunLoop::main().enterMode(pf::RunLoop::kTrackingMode);
    // The extra millisecond keeps rounding in the sum of five intervals from losing the last step.
    pf::RunLoop::main().advance(5 * ActivityIndicatorView::kStepInterval + 1e-3);
    EXPECT_EQ(spinner.phase(), 5);
    spinner.stopAnimating();
    EXPECT_TRUE(spinner.isHidden());
    // A whole second passes without moving the phase, which shows that stopping ends the steps and
    // does not merely hide the view.
    pf::RunLoop::main().advance(1);
    EXPECT_EQ(spinner.phase(), 5);
    // The indicator is still stopped; lifting the rule alone must bring it back into view.
    spinner.setHidesWhenStopped(false);
    EXPECT_FALSE(spinner.isHidden());
}

TEST(IndicatorTest, ProgressStaysBetweenNoneAndAllAndFillsThatMuchOfTheBar) {
    testsupport::TestEnvironment env;
    ProgressView bar;
    bar.setFrame({0, 0, 100, 4});
    bar.setProgressTintColor(pf::Color{1, 0, 0});
    bar.setTrackTintColor(pf::Color{0, 0, 1});
    bar.setProgress(1.5);
    EXPECT_EQ(bar.progress(), 1);
    // NaN must not come through as the progress: the bar still reports the 1 it held.
    bar.setProgress(NAN);
    EXPECT_EQ(bar.progress(), 1);
    bar.setProgress(0.25);
    const std::optional<pf::Image> picture = pf::ui::snapshot(bar, 2);
    ASSERT_TRUE(picture);
    // A quarter of 100 points is 25 points, or 50 device pixels. The probes sit two pixels to
    // either side of that edge, in the middle row of the bar.
    EXPECT_TRUE(testsupport::pixelNear(*picture, 48, 4, testsupport::kRedPixel));
    EXPECT_TRUE(testsupport::pixelNear(*picture, 52, 4, testsupport::kBluePixel));
}

TEST(IndicatorTest, AVisualEffectLaysItsTintOverWhatIsBehind) {
    testsupport::TestEnvironment env;
    auto back = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 20, 20});
    back->setBackgroundColor(pf::Color::blackColor());
    auto effect = std::make_shared<pf::ui::VisualEffectView>(pf::ui::BlurEffect(pf::ui::BlurEffect::Style::ExtraLight));
    effect->setFrame(back->bounds());
    back->addSubview(effect);
    EXPECT_EQ(effect->contentView().frame(), back->bounds()) << "the content fills the effect view";
    const std::optional<pf::Image> picture = pf::ui::snapshot(*back, 2);
    ASSERT_TRUE(picture);
    // White 0.97 at alpha 0.8 over black.
    const int grey = static_cast<int>(std::lround(0.97 * 0.8 * 255));
    EXPECT_TRUE(testsupport::pixelNear(*picture, 20, 20, {grey, grey, grey, 255}));
}

}  // namespace
