/*
 * Checks the pull-to-refresh header's layout, its three states and the drag rule that goes with
 * it. Most tests pull the table of a PullOwner, which forwards the scroll events; the header moves
 * between Normal, Pulling and Loading by the content offset and the owner's answers, and the test
 * reads back its labels, arrow and spinner. Pulling depends on the drag, Loading begins at the
 * release or when a start is reported, and the owner must report the finish to bring the header
 * back to Normal. Animations are run out by advancing the main run loop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "PullTable.h"
#include "Veltrano/shell/interface/PullToRefreshDragRule.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/support/TestEnvironment.h"

using app::PullToRefreshHeaderView;

namespace {

constexpr const char* kNormalText = "Pull down to update...";
constexpr const char* kPullingText = "Release to update...";
constexpr const char* kLoadingText = "Updating...";

// A half turn has cos 180° = −1 in both a and d; the tolerance takes up rounding.
bool turned(const PullToRefreshHeaderView& header) {
    const pf::AffineTransform& t = header.arrowLayer().affineTransform();
    return std::abs(t.a + 1) < 1e-9 && std::abs(t.d + 1) < 1e-9;
}

class PullToRefreshHeaderViewTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment env_;
};

}  // namespace

TEST_F(PullToRefreshHeaderViewTest, TakesTheSeventyPointsAboveTheContentAndStartsNormal) {
    // The x and the width are kept, while the given y of 500 and height of 0 give way to −70 and
    // 70.
    PullToRefreshHeaderView header({12, 500, 320, 0});
    EXPECT_EQ(header.frame(), (pf::Rect{12, -70, 320, 70}));
    EXPECT_EQ(header.state(), app::PullToRefreshNormal);
    EXPECT_EQ(header.statusLabel().text(), kNormalText);
    EXPECT_EQ(header.lastUpdatedLabel().text(), "");
    EXPECT_FALSE(header.arrowLayer().isHidden());
    EXPECT_FALSE(header.activityView().isAnimating());
    // The arrow picture is 23 × 50 points: S is 50, the labels start after it.
    const pf::Rect arrow = header.arrowLayer().frame();
    // The square is centred in the height of 70: 35 − 25 = 10.
    EXPECT_EQ(arrow, (pf::Rect{0, 35 - 25, 50, 50}));
    // Of the 320 points, 50 go to the arrow and 10 stay free at the right, which leaves 260.
    EXPECT_EQ(header.statusLabel().frame(), (pf::Rect{50, 18, 320 - 50 - 10, 20}));
    EXPECT_EQ(header.lastUpdatedLabel().frame(), (pf::Rect{50, 38, 320 - 50 - 10, 20}));
    // The spinner is centred on the arrow's square, so it appears where the arrow was.
    EXPECT_EQ(header.activityView().center(), (pf::Point{25, 35}));
    EXPECT_EQ(header.statusLabel().font(), pf::Font::boldSystemFontOfSize(13));
    EXPECT_EQ(header.lastUpdatedLabel().font(), pf::Font::systemFontOfSize(12));
}

// Each row: the content offsets of one drag, whether the owner is loading, then the state during
// the drag before release.
struct DragCase {
    const char* name;
    std::vector<double> offsets;
    bool loading;
    // A plain integer, as the header's state is; it can hold values besides the three named ones.
    std::uint32_t state;
};

TEST_F(PullToRefreshHeaderViewTest, DraggingPastSeventyPointsTurnsTheArrowAndBackBetweenSeventyAndZero) {
    // The two limits differ on purpose of the drag: Pulling starts strictly beyond −70 and ends
    // strictly between −70 and 0. A drag that has been past the threshold thus stays Pulling at
    // exactly −70 and at exactly 0.
    const std::vector<DragCase> cases = {
        {"short of the threshold", {-30, -69}, false, app::PullToRefreshNormal},
        {"exactly at it", {-30, -70}, false, app::PullToRefreshNormal},
        {"past it", {-30, -71}, false, app::PullToRefreshPulling},
        {"past it and back to -30", {-71, -30}, false, app::PullToRefreshNormal},
        {"past it and back to exactly -70", {-71, -70}, false, app::PullToRefreshPulling},
        {"past it and back to 0", {-71, 0}, false, app::PullToRefreshPulling},
        {"past it while loading", {-30, -71}, true, app::PullToRefreshNormal},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        interfacetest::PullOwner owner;
        owner.attach();
        owner.loading = c.loading;
        // Not released, because a release at −71 would start the reload and hide the state under
        // test.
        owner.pull(c.offsets, false);
        EXPECT_EQ(owner.header->state(), c.state);
        const bool pulling = c.state == app::PullToRefreshPulling;
        EXPECT_EQ(owner.header->statusLabel().text(), pulling ? kPullingText : kNormalText);
        EXPECT_EQ(turned(*owner.header), pulling);
        EXPECT_EQ(owner.triggers, 0);
        owner.table->endDragging({0, 0});
    }
}

TEST_F(PullToRefreshHeaderViewTest, TheArrowTurnsInAnEighteenHundredthsTransaction) {
    interfacetest::PullOwner owner;
    owner.attach();
    owner.pull({-80}, false);
    auto animation = owner.header->arrowLayer().animationForKey("transform");
    ASSERT_TRUE(animation);
    EXPECT_DOUBLE_EQ(animation->duration(), PullToRefreshHeaderView::kArrowTurnDuration);
    // 0.2 s outlasts the turn, so its animation must be gone.
    pf::RunLoop::main().advance(0.2);
    EXPECT_FALSE(owner.header->arrowLayer().animationForKey("transform"));
    // Back between -70 and 0: the arrow turns back in the same time.
    owner.table->dragTo({0, 40});
    animation = owner.header->arrowLayer().animationForKey("transform");
    ASSERT_TRUE(animation);
    EXPECT_DOUBLE_EQ(animation->duration(), PullToRefreshHeaderView::kArrowTurnDuration);
    pf::RunLoop::main().advance(0.2);
    // Loading hides the arrow at once, without an animation.
    owner.table->dragTo({0, 80});
    // Lets the new turn run out first; otherwise its animation could still be there when the
    // release is checked.
    pf::RunLoop::main().advance(0.2);
    owner.table->endDragging({0, 0});
    EXPECT_EQ(owner.header->state(), app::PullToRefreshLoading);
    EXPECT_FALSE(owner.header->arrowLayer().animationForKey("transform"));
    // Covers other keys too: hiding the arrow must not add a fade of its own.
    EXPECT_TRUE(owner.header->arrowLayer().animationKeys().empty());
}

// Each row: the release offset, loading, the should-start answer (none: not answered) → triggers
// and the state after release.
struct ReleaseCase {
    // A content offset, so −70.1 is pulled further than −70.
    double offset;
    bool loading;
    // Three answers: empty, yes and no. Empty gives the same results as yes in this table.
    std::optional<bool> shouldStart;
    int triggers;
    std::uint32_t state;
};

TEST_F(PullToRefreshHeaderViewTest, AReleaseAtSeventyOrFurtherStartsTheReloadUnlessTheOwnerSaysNo) {
    // The release includes the threshold, though the drag does not: at exactly −70 the header is
    // still Normal, yet letting go starts the reload. At −69.9 nothing starts even if the owner
    // says yes, and an owner that is already loading gets no second trigger.
    const std::vector<ReleaseCase> cases = {
        {-69.9, false, std::nullopt, 0, app::PullToRefreshNormal},
        {-69.9, false, true, 0, app::PullToRefreshNormal},
        {-70, false, std::nullopt, 1, app::PullToRefreshLoading},
        {-70, false, true, 1, app::PullToRefreshLoading},
        {-70, false, false, 0, app::PullToRefreshNormal},
        {-70.1, false, std::nullopt, 1, app::PullToRefreshLoading},
        {-70.1, false, true, 1, app::PullToRefreshLoading},
        // The owner said no: the header keeps the state the drag gave it.
        {-70.1, false, false, 0, app::PullToRefreshPulling},
        {-70, true, std::nullopt, 0, app::PullToRefreshNormal},
        {-70.1, true, true, 0, app::PullToRefreshNormal},
        {-70.1, true, false, 0, app::PullToRefreshNormal},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << (c.loading ? " loading" : "") << " should-start "
                                        << (c.shouldStart ? (*c.shouldStart ? "YES" : "NO") : "absent"));
        interfacetest::PullOwner owner;
        owner.attach();
        owner.loading = c.loading;
        owner.shouldStart = c.shouldStart;
        // Passes −30 first, so the header sees a drag that grows and not one jump.
        owner.pull({-30, c.offset});
        EXPECT_EQ(owner.triggers, c.triggers);
        EXPECT_EQ(owner.header->state(), c.state);
        const bool loadingShown = c.state == app::PullToRefreshLoading;
        EXPECT_EQ(owner.header->statusLabel().text(), loadingShown ? kLoadingText
                                                  : c.state == app::PullToRefreshPulling ? kPullingText : kNormalText);
        EXPECT_EQ(owner.header->arrowLayer().isHidden(), loadingShown);
        EXPECT_EQ(owner.header->activityView().isAnimating(), loadingShown);
        if (loadingShown) {
            // The arrow is turned back while hidden, so it points the right way when Normal shows
            // it again.
            EXPECT_FALSE(turned(*owner.header));
        }
        // The header leaves the insets alone when a reload starts.
        EXPECT_EQ(owner.table->contentInset().top, 0);
    }
}

TEST_F(PullToRefreshHeaderViewTest, BouncingBackAndNewDragsNeverLeaveLoadingOnlyTheFinishDoes) {
    interfacetest::PullOwner owner;
    owner.attach();
    owner.pull({-80});
    ASSERT_EQ(owner.header->state(), app::PullToRefreshLoading);
    // The table springs back without dragging: no scroll event counts.
    pf::RunLoop::main().advance(1);
    EXPECT_EQ(owner.table->contentOffset().y, 0);
    EXPECT_EQ(owner.header->state(), app::PullToRefreshLoading);
    // −90 is past the threshold and −20 is back inside it; outside Loading these would switch to
    // Pulling and then to Normal.
    owner.pull({-30, -90, -20}, false);
    EXPECT_EQ(owner.header->state(), app::PullToRefreshLoading);
    owner.table->endDragging({0, 0});
    // The second release changes nothing: the count is still the 1 from the first pull.
    EXPECT_EQ(owner.triggers, 1);

    // Four different values show that the finish clears the top inset and leaves the other three.
    owner.table->setContentInset({60, 3, 4, 5});
    owner.loading = false;
    // Set before the finish is reported, because the header asks for the date as it enters Normal.
    owner.lastUpdated = std::optional<pf::Date>{};
    owner.header->refreshScrollViewDataSourceDidFinishLoading(*owner.table);
    EXPECT_EQ(owner.table->contentInset(), (pf::EdgeInsets{0, 3, 4, 5}));
    EXPECT_EQ(owner.header->state(), app::PullToRefreshNormal);
    EXPECT_FALSE(owner.header->arrowLayer().isHidden());
    EXPECT_FALSE(owner.header->activityView().isAnimating());
    // Entering Normal reads the last update again.
    EXPECT_EQ(owner.header->lastUpdatedLabel().text(), "Last updated at: -");
}

TEST_F(PullToRefreshHeaderViewTest, AReloadThatEndsInsideTheTriggerLeavesTheHeaderNormal) {
    interfacetest::PullOwner owner;
    owner.attach();
    owner.finishInsideTrigger = true;
    // The finish arrives before the trigger call has returned. Were Loading entered after that
    // call regardless, nothing would come later to end it and the spinner would keep turning.
    owner.pull({-80});
    EXPECT_EQ(owner.triggers, 1);
    EXPECT_EQ(owner.header->state(), app::PullToRefreshNormal);
    EXPECT_FALSE(owner.header->activityView().isAnimating());
    owner.finishInsideTrigger = false;
    // An ordinary pull afterwards shows that the early finish left the header able to trigger
    // again.
    owner.pull({-80});
    EXPECT_EQ(owner.triggers, 2);
    EXPECT_EQ(owner.header->state(), app::PullToRefreshLoading);
}

TEST_F(PullToRefreshHeaderViewTest, WithoutADelegateAReleasePastTheThresholdStillShowsLoading) {
    // attach is not called, so the header has nobody to ask: it takes that as not loading and free
    // to start.
    interfacetest::PullOwner owner;
    owner.pull({-75}, false);
    EXPECT_EQ(owner.header->state(), app::PullToRefreshPulling);
    owner.table->endDragging({0, 0});
    EXPECT_EQ(owner.header->state(), app::PullToRefreshLoading);
    EXPECT_EQ(owner.triggers, 0);
    owner.header->refreshScrollViewDataSourceDidFinishLoading(*owner.table);
    // With no delegate to give a date the line stays blank, without even the "-".
    EXPECT_EQ(owner.header->lastUpdatedLabel().text(), "");
}

TEST_F(PullToRefreshHeaderViewTest, StartLoadingEntersLoadingOnceAndOtherStateValuesChangeNothingVisible) {
    interfacetest::PullOwner owner;
    owner.header->refreshScrollViewDataSourceDidStartLoading(*owner.table);
    EXPECT_EQ(owner.header->state(), app::PullToRefreshLoading);
    // Reporting the start twice is allowed and leaves the header in Loading.
    owner.header->refreshScrollViewDataSourceDidStartLoading(*owner.table);
    EXPECT_EQ(owner.header->statusLabel().text(), kLoadingText);
    // An unknown value is stored, but the text of the previous state stays on view.
    owner.header->setState(7);
    EXPECT_EQ(owner.header->state(), 7u);
    EXPECT_EQ(owner.header->statusLabel().text(), kLoadingText);
}

TEST_F(PullToRefreshHeaderViewTest, TheLastUpdatedLineHasThreeAnswers) {
    interfacetest::PullOwner owner;
    owner.attach();
    // The owner has not answered yet, so the line is blank.
    owner.header->refreshLastUpdatedDate();
    EXPECT_EQ(owner.header->lastUpdatedLabel().text(), "");
    owner.lastUpdated = std::optional<pf::Date>{};
    owner.header->refreshLastUpdatedDate();
    EXPECT_EQ(owner.header->lastUpdatedLabel().text(), "Last updated at: -");
    // 2026-01-01 12:34:56 UTC in the device's zone (Berlin).
    owner.lastUpdated = std::optional<pf::Date>{pf::Date(1767270896)};
    owner.header->refreshLastUpdatedDate();
    const std::string text = owner.header->lastUpdatedLabel().text();
    EXPECT_TRUE(text.starts_with("Last updated at: Jan 1, 2026")) << text;
    // Berlin is one hour ahead of UTC in January, so 12:34:56 becomes 13:34:56, written on the
    // 12-hour clock. Looking for parts of the text leaves the separators and the day half open.
    EXPECT_NE(text.find("1:34:56"), std::string::npos) << text;
}

TEST_F(PullToRefreshHeaderViewTest, TheOwnersRuleAsksForMoreThanThreeTenthsOfASecondAndClearsTheMark) {
    struct Case {
        double after;
        bool expected;
    };
    // The limit itself is not enough: 0.30 s is refused and 0.31 s accepted.
    for (const Case& c : {Case{0.30, false}, Case{0.31, true}}) {
        app::PullToRefreshDragRule rule;
        rule.dragBegan();
        // Moves the test environment's clock, so nothing really waits.
        env_.clock().advance(c.after);
        EXPECT_EQ(rule.shouldStartUpdating(), c.expected) << c.after;
        // The 0.31 case gives this check its force: the time would still suffice, so the refusal
        // comes from the cleared mark.
        EXPECT_FALSE(rule.shouldStartUpdating()) << "the mark is cleared";
    }
    // With no drag begun there is no time to measure from, and the answer is no.
    app::PullToRefreshDragRule unmarked;
    EXPECT_FALSE(unmarked.shouldStartUpdating());
}

TEST_F(PullToRefreshHeaderViewTest, TheThreeStatesAreWrittenToTheGallery) {
    interfacetest::PullOwner owner(20, 375, 260);
    owner.attach();
    owner.lastUpdated = std::optional<pf::Date>{pf::Date(1767270896)};
    owner.header->refreshLastUpdatedDate();
    pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    auto frame = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 375, 260});
    // The picture is taken of the outer view, so the table and the header above its rows appear
    // together.
    frame->addSubview(owner.table);
    // Exactly at the threshold the header is still Normal and wholly in view.
    owner.pull({-40, -70}, false);
    pf::RunLoop::main().advance(0.5);
    EXPECT_EQ(owner.header->state(), app::PullToRefreshNormal);
    EXPECT_FALSE(gallery.write(*frame, "pull-normal"));
    owner.table->dragTo({0, 80});
    // Half a second lets the arrow finish its turn before the picture is taken.
    pf::RunLoop::main().advance(0.5);
    EXPECT_FALSE(gallery.write(*frame, "pull-pulling"));
    // Released at −80 the reload starts, and the owner keeps loading because nothing reports a
    // finish.
    owner.table->endDragging({0, 0});
    // The picture holds the table where the finger let go.
    owner.table->setContentOffset({0, -80});
    pf::RunLoop::main().advance(0.5);
    EXPECT_FALSE(gallery.write(*frame, "pull-loading"));
}

TEST_F(PullToRefreshHeaderViewTest, WithoutTheArrowPictureTheLabelsStartAtTheLeftEdge) {
    const auto empty = env_.sandbox() / "no-resources";
    std::filesystem::create_directories(empty);
    // The directory exists but holds no pictures. The root must change before the header is built,
    // as the checks below read the layout it has after construction.
    pf::Environment::current().setResourceRoot(empty);
    PullToRefreshHeaderView header({0, 0, 320, 0});
    // Without a picture S is 0: the arrow shrinks to nothing at half height, the labels get 320 −
    // 0 − 10 = 310 points, and the spinner's centre falls on x = 0.
    EXPECT_EQ(header.arrowLayer().frame(), (pf::Rect{0, 35, 0, 0}));
    EXPECT_EQ(header.statusLabel().frame(), (pf::Rect{0, 18, 310, 20}));
    EXPECT_EQ(header.activityView().center(), (pf::Point{0, 35}));
}
