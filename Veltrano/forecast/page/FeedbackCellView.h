#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/ui/table/TableViewCell.h"

namespace pf::ui {
class Button;
class ImageView;
class Label;
}  // namespace pf::ui

namespace app {

// What the feedback row tells its owner; both optional.
class FeedbackCellDelegate {
public:
    virtual ~FeedbackCellDelegate() = default;
    virtual void userVoted(int vote) { (void)vote; }
    virtual void userWantsToCloseFeedbackRow() {}
};

// A row asking with five stars whether the shown observation is right. The weather page keeps a
// section for it but gives it no rows.
class FeedbackCellView : public pf::ui::TableViewCell, public std::enable_shared_from_this<FeedbackCellView> {
public:
    static constexpr const char* kReuseIdentifier = "feedbackCell";
    static constexpr const char* kEmptyStar = "ic_star_border_white_48pt.png";
    static constexpr const char* kFullStar = "ic_star_white_48pt.png";
    static constexpr double kFadeDelay = 0.5;
    static constexpr double kStarFade = 0.3;
    static constexpr double kThanksFade = 0.2;
    static constexpr double kVoteDelay = 1.8;

    explicit FeedbackCellView(const std::string& reuseIdentifier = kReuseIdentifier);

    static double cellHeightForWidth(double width, bool collapsed);

    void resetView();
    void setCollapsed(bool collapsed);
    bool collapsed() const { return collapsed_; }
    void setDelegate(std::weak_ptr<FeedbackCellDelegate> delegate) { delegate_ = std::move(delegate); }
    // A star button's tag (1 to 5) is the vote.
    void voteButtonPressed(pf::ui::Button& sender);
    void closeButtonPressed();

    pf::ui::Label& titleLabel() const { return *titleLabel_; }
    pf::ui::Label& thankYouLabel() const { return *thankYouLabel_; }
    pf::ui::Button& star(int index) const { return *stars_.at(static_cast<std::size_t>(index)); }  // 0 to 4
    pf::ui::ImageView& arrow() const { return *arrow_; }

    void layoutSubviews() override;

private:
    std::weak_ptr<FeedbackCellView> weakSelf();

    std::shared_ptr<pf::ui::Label> titleLabel_;
    std::shared_ptr<pf::ui::Label> thankYouLabel_;
    std::array<std::shared_ptr<pf::ui::Button>, 5> stars_;
    std::shared_ptr<pf::ui::ImageView> arrow_;
    std::weak_ptr<FeedbackCellDelegate> delegate_;
    bool collapsed_ = false;
    bool wired_ = false;
};

}  // namespace app
