#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Veltrano/shell/interface/PullToRefreshHeaderDelegate.h"
#include "platform/ui/view/View.h"

namespace pf::ui {
class ActivityIndicatorView;
class Label;
class Layer;
class ScrollView;
}  // namespace pf::ui

namespace app {

enum PullToRefreshState : std::uint32_t {
    PullToRefreshPulling = 0,
    PullToRefreshNormal = 1,
    PullToRefreshLoading = 2,
};

// The header in the overscroll area above a table's first row that lets the user ask for a
// reload by pulling the table down past 70 points. It shows an arrow, the state's instruction,
// the time of the last update and a spinner; the owner forwards its scroll events, decides
// through the delegate and reports the end of its reload. The header never changes the insets
// when a reload starts; it sets the top inset back to 0 when the owner reports the end.
class PullToRefreshHeaderView : public pf::ui::View {
public:
    static constexpr double kHeight = 70;
    // A drag released at this offset or further up starts a reload.
    static constexpr double kThreshold = -70;
    static constexpr double kArrowTurnDuration = 0.18;
    static constexpr double kFinishDuration = 0.3;
    static constexpr const char* kArrowImageName = "whiteArrow";

    // Keeps the frame's x and width; the header always takes the 70 points above the content.
    explicit PullToRefreshHeaderView(const pf::Rect& frame);
    ~PullToRefreshHeaderView() override;

    std::shared_ptr<PullToRefreshHeaderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PullToRefreshHeaderDelegate>& delegate) { delegate_ = delegate; }

    // The owner forwards every scroll event and the end of every drag of its table.
    void refreshScrollViewDidScroll(pf::ui::ScrollView& scrollView);
    void refreshScrollViewDidEndDragging(pf::ui::ScrollView& scrollView);
    void refreshScrollViewDataSourceDidStartLoading(pf::ui::ScrollView& scrollView);
    // The owner's reload ended, successful or not.
    void refreshScrollViewDataSourceDidFinishLoading(pf::ui::ScrollView& scrollView);

    void refreshLastUpdatedDate();
    std::uint32_t state() const { return state_; }
    // Values other than the three states change nothing visible but are kept.
    void setState(std::uint32_t state);
    static void setTopInset(double top, pf::ui::ScrollView& scrollView);

    pf::ui::Label& statusLabel() const { return *statusLabel_; }
    pf::ui::Label& lastUpdatedLabel() const { return *lastUpdatedLabel_; }
    pf::ui::Layer& arrowLayer() const { return *arrowImage_; }
    pf::ui::ActivityIndicatorView& activityView() const { return *activityView_; }

private:
    static std::string localized(const std::string& text);
    bool ownerIsLoading();
    void buildSubviews();

    std::uint32_t state_ = 0;
    std::shared_ptr<pf::ui::Label> lastUpdatedLabel_;
    std::shared_ptr<pf::ui::Label> statusLabel_;
    std::shared_ptr<pf::ui::Layer> arrowImage_;
    std::shared_ptr<pf::ui::ActivityIndicatorView> activityView_;
    std::weak_ptr<PullToRefreshHeaderDelegate> delegate_;
    // Counts the owner's finish calls, so a finish from inside the trigger is seen.
    unsigned finishes_ = 0;
};

}  // namespace app
