#pragma once

#include <memory>
#include <vector>

#include "platform/ui/controller/ViewController.h"

namespace pf::ui {

// Two screens side by side, a primary column (320 points by default) and the secondary one; in a
// compact width it collapses to the primary alone, where a detail shown is pushed onto the
// primary's navigation controller (or presented). Whether a swipe from the edge shows the
// primary column is recorded for the gesture to honour.
class SplitViewController : public ViewController {
public:
    using Controllers = std::vector<std::shared_ptr<ViewController>>;
    enum class DisplayMode { Automatic, PrimaryHidden, AllVisible, PrimaryOverlay };

    SplitViewController();

    const Controllers& viewControllers() const { return columns_; }
    void setViewControllers(Controllers controllers);
    bool isCollapsed() const;
    bool presentsWithGesture() const { return presentsWithGesture_; }
    void setPresentsWithGesture(bool presents) { presentsWithGesture_ = presents; }
    DisplayMode preferredDisplayMode() const { return preferredMode_; }
    void setPreferredDisplayMode(DisplayMode mode);
    // What shows now: all visible unless collapsed or the primary column is hidden.
    DisplayMode displayMode() const;
    double preferredPrimaryColumnWidth() const { return primaryWidth_; }
    void setPreferredPrimaryColumnWidth(double width);

    // Replaces the secondary screen, or pushes onto the primary navigation when collapsed.
    void showDetail(std::shared_ptr<ViewController> controller);

    void loadView() override;
    void layoutContainedViews() override;
    TraitCollection traitsForChild(const ViewController& child) const override;
    std::vector<ViewController*> childrenForAppearance() const override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

private:
    void placeColumns();
    bool shows(const ViewController& column) const;

    Controllers columns_;
    bool presentsWithGesture_ = true;
    DisplayMode preferredMode_ = DisplayMode::Automatic;
    double primaryWidth_ = 320;
};

}  // namespace pf::ui
