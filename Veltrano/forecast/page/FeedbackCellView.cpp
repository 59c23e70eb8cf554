/*
 * Runs a five-star rating row, from the tap to the report to its delegate. A tap reaches
 * voteButtonPressed, which fills the stars, fades them out, fades in the thanks and, after a
 * pause, passes the vote on. The handlers and animation steps hold the cell weakly, so a pending
 * step does not keep it alive and does nothing once it is gone. resetView undoes what a vote
 * changed on screen and has to run before the row can ask again.
 */
#include "Veltrano/forecast/page/FeedbackCellView.h"

#include "Veltrano/forecast/page/PageImages.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace app {

FeedbackCellView::FeedbackCellView(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      titleLabel_(std::make_shared<pf::ui::Label>()),
      thankYouLabel_(std::make_shared<pf::ui::Label>()),
      arrow_(std::make_shared<pf::ui::ImageView>()) {
    for (const auto& label : {titleLabel_, thankYouLabel_}) {
        label->setFont(pf::Font::systemFontOfSize(14));
        label->setTextColor(pf::Color::whiteColor());
        label->setTextAlignment(pf::TextAlignment::Center);
        contentView().addSubview(label);
    }
    for (std::size_t i = 0; i < stars_.size(); ++i) {
        stars_[i] = std::make_shared<pf::ui::Button>();
        // Tags start at 1, so the star at index 0 votes 1 and the one at index 4 votes 5.
        stars_[i]->setTag(static_cast<int>(i) + 1);
        contentView().addSubview(stars_[i]);
    }
    contentView().addSubview(arrow_);
    // Must follow the loop above, because resetView dereferences every star.
    resetView();
    setBackgroundColor(Colors::header());
    setSeparatorInset({});
}

// The width plays no part. At 32 only the title, which ends at 26, fits; 72 also holds the stars,
// which end at 66.
double FeedbackCellView::cellHeightForWidth(double, bool collapsed) { return collapsed ? 32 : 72; }

std::weak_ptr<FeedbackCellView> FeedbackCellView::weakSelf() {
    return weak_from_this();
}

void FeedbackCellView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // The flag keeps later layout passes from adding the handlers again, which would make one tap
    // count several times. A shared_ptr must own the cell before its first layout, or the handlers
    // would keep an empty weak pointer for good.
    if (!wired_) {
        // The storyboard's connections, made once the cell is owned.
        wired_ = true;
        auto weak = weakSelf();
        for (const auto& star : stars_) {
            star->addTarget(pf::ui::Control::TouchUpInside, [weak](pf::ui::Control& sender, const pf::ui::Event*) {
                auto self = weak.lock();
                if (auto* button = dynamic_cast<pf::ui::Button*>(&sender); self && button) self->voteButtonPressed(*button);
            });
        }
    }
    const pf::Rect bounds = contentView().bounds();
    titleLabel_->setFrame({8, 6, bounds.width - 40, 20});
    thankYouLabel_->setFrame({8, 34, bounds.width - 16, 28});
    arrow_->setFrame({bounds.width - 26, 11, 16, 10});
    const double size = 30;
    const double gap = 8;
    // Centres the five stars: they take 5 * 30 + 4 * 8 = 182, so a width of 320 puts the first at
    // 69 and ends the last at 251.
    const double left = bounds.width / 2 - (size * 5 + gap * 4) / 2;
    for (std::size_t i = 0; i < stars_.size(); ++i) stars_[i]->setFrame({left + static_cast<double>(i) * (size + gap), 36, size, size});
}

void FeedbackCellView::resetView() {
    thankYouLabel_->setText(ForecastTexts::localized("USERFEEDBACK_THANKYOU"));
    // Hidden through alpha, not removed, so that the vote animation can fade it in over the place
    // of the stars.
    thankYouLabel_->setAlpha(0);
    titleLabel_->setText(ForecastTexts::localized("USERFEEDBACK_ISCORRECT"));
    for (const auto& star : stars_) {
        star->setImage(PageImages::named(kEmptyStar));
        star->setAlpha(1);
    }
}

// Changes only the flag and the arrow; the row's height comes from cellHeightForWidth, which is
// static and has to be given the state.
void FeedbackCellView::setCollapsed(bool collapsed) {
    collapsed_ = collapsed;
    arrow_->setImage(PageImages::named(collapsed ? "DisclosureArrowDown" : "DisclosureArrowUp"));
}

void FeedbackCellView::voteButtonPressed(pf::ui::Button& sender) {
    const int vote = sender.tag();
    // Guards against a button whose tag is not a vote, since the method is public and takes any
    // button.
    if (vote < 1 || vote > static_cast<int>(stars_.size())) return;
    for (std::size_t i = 0; i < stars_.size(); ++i) {
        // A vote of 3 fills indices 0, 1 and 2 and leaves 3 and 4 as outlines.
        stars_[i]->setImage(PageImages::named(static_cast<int>(i) < vote ? kFullStar : kEmptyStar));
    }
    auto weak = weakSelf();
    pf::ui::AnimationOptions easeOut;
    easeOut.curve = pf::ui::AnimationCurve::EaseOut;
    // Each step starts from the completion of the one before, so the delegate hears of the vote
    // 0.5 + 0.3 + 0.2 + 1.8 = 2.8 seconds after the tap, once the thanks have been readable for a
    // while.
    pf::ui::View::animateWithDuration(kStarFade, kFadeDelay, easeOut, [weak] {
        if (auto self = weak.lock()) {
            for (const auto& star : self->stars_) star->setAlpha(0);
        }
    }, [weak, easeOut, vote](bool) {
        pf::ui::View::animateWithDuration(kThanksFade, 0, easeOut, [weak] {
            if (auto self = weak.lock()) self->thankYouLabel_->setAlpha(1);
        }, [weak, vote](bool) {
            pf::DispatchQueue::main().after(kVoteDelay, [weak, vote] {
                auto self = weak.lock();
                if (!self) return;
                // The delegate is looked up only now, so one set or released during the animation
                // is taken into account.
                if (auto delegate = self->delegate_.lock()) delegate->userVoted(vote);
            });
        });
    });
}

void FeedbackCellView::closeButtonPressed() {
    if (auto delegate = delegate_.lock()) delegate->userWantsToCloseFeedbackRow();
}

}  // namespace app
