/*
 * Shows a header above a scroll view's content that asks for a pull, a release or a wait, and
 * starts the owner's reload when a drag ends far enough down. Scroll events switch between normal
 * and pulling; the end of a drag asks the owner, triggers the reload and goes to loading; the
 * finish call returns to normal. setState changes the state together with the texts, arrow and
 * spinner. The owner has to pass on the scroll, drag end and finish events, as nothing here
 * listens to the scroll view itself.
 */
#include "Veltrano/shell/interface/PullToRefreshHeaderView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"
#include "platform/ui/animation/Transaction.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/view/Screen.h"

namespace app {
namespace {

// Shared by arrow and spinner, so the spinner appears where the arrow was.
constexpr double kMiddle = 35;
constexpr double kLabelGap = 10;

// Takes just x and width from the given frame. The lower edge lands on y 0, so the header lies
// right above the content and comes into sight when it is pulled down.
pf::Rect headerFrame(const pf::Rect& frame) {
    return {frame.x, -PullToRefreshHeaderView::kHeight, frame.width, PullToRefreshHeaderView::kHeight};
}

std::shared_ptr<pf::ui::Label> whiteLabel(const pf::Rect& frame, const pf::Font& font) {
    auto label = std::make_shared<pf::ui::Label>(frame);
    label->setFont(font);
    label->setTextColor(pf::Color::whiteColor());
    label->setBackgroundColor(std::nullopt);
    label->setTextAlignment(pf::TextAlignment::Left);
    return label;
}

}  // namespace

PullToRefreshHeaderView::PullToRefreshHeaderView(const pf::Rect& frame) : View(headerFrame(frame)) {
    buildSubviews();
    // Must follow buildSubviews: setState uses the labels, arrow and spinner without null checks.
    setState(PullToRefreshNormal);
}

PullToRefreshHeaderView::~PullToRefreshHeaderView() { delegate_.reset(); }

std::string PullToRefreshHeaderView::localized(const std::string& text) {
    return pf::Bundle::forDeliverable("Veltrano").localizedString(text);
}

void PullToRefreshHeaderView::buildSubviews() {
    setAutoresizingMask(FlexibleWidth);
    setBackgroundColor(std::nullopt);
    const double width = bounds().width;

    const double scale = pf::ui::Screen::mainScreen().scale();
    auto image = pf::Image::named(kArrowImageName, pf::Bundle::forDeliverable("Veltrano"), scale);
    // Without a picture the size is zero, the arrow layer stays empty and the labels start at the
    // left edge.
    const pf::Size imageSize = image ? image->size() : pf::Size{};
    // The layer is a square of the longer side, and the aspect gravity keeps the picture's
    // proportions: 20 by 40 gives a 40 by 40 layer at y 15.
    const double side = std::max(imageSize.width, imageSize.height);
    arrowImage_ = std::make_shared<pf::ui::Layer>();
    arrowImage_->setFrame({0, kMiddle - imageSize.height / 2, side, side});
    arrowImage_->setContentsGravity(pf::ui::Layer::ContentsGravity::ResizeAspect);
    arrowImage_->setContents(image);
    arrowImage_->setContentsScale(scale);
    layer().addSublayer(arrowImage_);

    activityView_ = std::make_shared<pf::ui::ActivityIndicatorView>(pf::ui::ActivityIndicatorView::Style::White);
    activityView_->sizeToFit();
    activityView_->setCenter({side / 2, kMiddle});
    addSubview(activityView_);

    // The gap comes off the right end, as the labels start at `side` itself: width 320 and side 30
    // leave 280. A header too narrow for both gives 0, not a negative width.
    const double labelWidth = std::max(0.0, width - side - kLabelGap);
    statusLabel_ = whiteLabel({side, 18, labelWidth, 20}, pf::Font::boldSystemFontOfSize(13));
    statusLabel_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    statusLabel_->setLineBreakMode(pf::LineBreakMode::WordWrap);
    statusLabel_->setNumberOfLines(0);
    addSubview(statusLabel_);

    lastUpdatedLabel_ = whiteLabel({side, 38, labelWidth, 20}, pf::Font::systemFontOfSize(12));
    lastUpdatedLabel_->setAutoresizingMask(FlexibleWidth);
    addSubview(lastUpdatedLabel_);
}

void PullToRefreshHeaderView::setState(std::uint32_t state) {
    switch (state) {
    case PullToRefreshPulling:
        statusLabel_->setText(localized("Release to update..."));
        pf::ui::Transaction::begin();
        pf::ui::Transaction::setAnimationDuration(kArrowTurnDuration);
        arrowImage_->setAffineTransform(pf::AffineTransform::rotation(std::numbers::pi));
        pf::ui::Transaction::commit();
        break;
    case PullToRefreshNormal:
        statusLabel_->setText(localized("Pull down to update..."));
        activityView_->stopAnimating();
        // state_ still holds the previous state, as it is assigned last. Coming from pulling, the
        // arrow has to turn back; coming from loading, it was already set upright while hidden and
        // just needs showing.
        if (state_ == PullToRefreshPulling) {
            pf::ui::Transaction::begin();
            pf::ui::Transaction::setAnimationDuration(kArrowTurnDuration);
            arrowImage_->setAffineTransform(pf::AffineTransform::identity());
            pf::ui::Transaction::commit();
        } else {
            arrowImage_->setHidden(false);
        }
        // Asks the owner again at every return to normal, so the owner has to store its new update
        // time before it reports the finish.
        refreshLastUpdatedDate();
        break;
    case PullToRefreshLoading:
        statusLabel_->setText(localized("Updating..."));
        activityView_->startAnimating();
        pf::ui::Transaction::begin();
        // Without this the layer would animate the changes, and the arrow would be seen fading and
        // turning back beside the spinner.
        pf::ui::Transaction::setDisableActions(true);
        arrowImage_->setHidden(true);
        arrowImage_->setAffineTransform(pf::AffineTransform::identity());
        pf::ui::Transaction::commit();
        break;
    default:
        break;
    }
    state_ = state;
}

bool PullToRefreshHeaderView::ownerIsLoading() {
    const auto owner = delegate();
    // No owner counts as not loading.
    return owner && owner->refreshHeaderDataSourceIsLoading(*this);
}

void PullToRefreshHeaderView::refreshScrollViewDidScroll(pf::ui::ScrollView& scrollView) {
    // Movement without a finger, such as the content springing back, does not change the state.
    if (state_ == PullToRefreshLoading || !scrollView.isDragging()) return;
    const double y = scrollView.contentOffset().y;
    if (!std::isfinite(y)) {
        pf::Log::write("PullToRefreshHeaderView: a scroll event without a finite offset is ignored");
        return;
    }
    const bool loading = ownerIsLoading();
    // Offsets are negative while the content is pulled down. At exactly kThreshold neither branch
    // applies and the state holds.
    if (state_ == PullToRefreshPulling && y > kThreshold && y < 0 && !loading) {
        setState(PullToRefreshNormal);
    } else if (state_ == PullToRefreshNormal && y < kThreshold && !loading) {
        setState(PullToRefreshPulling);
    }
}

void PullToRefreshHeaderView::refreshScrollViewDidEndDragging(pf::ui::ScrollView& scrollView) {
    const double y = scrollView.contentOffset().y;
    if (!std::isfinite(y)) {
        pf::Log::write("PullToRefreshHeaderView: a drag end without a finite offset is ignored");
        return;
    }
    const bool loading = ownerIsLoading();
    // Decided by the offset and not by state_; here exactly kThreshold is far enough.
    if (y > kThreshold || loading) return;
    const auto owner = delegate();
    if (owner) {
        // Asked after the other checks because an answer can use up what it rests on, as
        // PullToRefreshDragRule clears its note.
        if (owner->refreshHeaderShouldStartUpdating(*this) == std::optional<bool>(false)) return;
        // state_ could not show a finish inside the trigger, since it may be normal both before
        // and after; the count differs in any case.
        const unsigned finishesBefore = finishes_;
        owner->refreshHeaderDidTriggerRefresh(*this);
        // A reload that ended inside the trigger (failing at once) must not leave the header loading.
        if (finishes_ != finishesBefore) return;
    }
    setState(PullToRefreshLoading);
}

void PullToRefreshHeaderView::refreshScrollViewDataSourceDidStartLoading(pf::ui::ScrollView& scrollView) {
    (void)scrollView;
    // A repeated start report, or one during a pulled reload, changes nothing.
    if (state_ != PullToRefreshLoading) setState(PullToRefreshLoading);
}

void PullToRefreshHeaderView::refreshScrollViewDataSourceDidFinishLoading(pf::ui::ScrollView& scrollView) {
    // Counted whatever the state is, because the drag end may still be waiting for its trigger to
    // return.
    ++finishes_;
    // The top inset goes to 0, not back to an earlier value.
    pf::ui::View::animateWithDuration(kFinishDuration, [&scrollView] { setTopInset(0, scrollView); });
    setState(PullToRefreshNormal);
}

void PullToRefreshHeaderView::setTopInset(double top, pf::ui::ScrollView& scrollView) {
    // Starts from the current inset so that the other three sides keep their values.
    pf::EdgeInsets inset = scrollView.contentInset();
    inset.top = top;
    scrollView.setContentInset(inset);
}

void PullToRefreshHeaderView::refreshLastUpdatedDate() {
    const auto owner = delegate();
    // A header without an owner is treated like an owner that does not answer.
    const auto answer = owner ? owner->refreshHeaderDataSourceLastUpdated(*this) : std::nullopt;
    if (!answer) {
        lastUpdatedLabel_->setText("");
        return;
    }
    std::string when = "-";
    // The outer value is known to be there; this tests the date inside it, and "-" stays when
    // there is none.
    if (*answer) {
        pf::DateFormatter formatter;
        formatter.setStyles(pf::DateFormatter::Style::Medium, pf::DateFormatter::Style::Medium);
        when = formatter.stringFromDate(**answer);
    }
    lastUpdatedLabel_->setText(pf::format(localized("Last updated at: %@"), when));
}

}  // namespace app
