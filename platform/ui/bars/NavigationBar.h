#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/appearance/AppearanceTarget.h"
#include "platform/ui/bars/BarAppearance.h"
#include "platform/ui/bars/BarItemHost.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/view/View.h"

namespace pf::ui {

class BarButtonItemView;
class Label;

// The bar at the top of a navigation controller: the top item's title (or title view) in the
// middle, its bar button items on the sides and, below the first item, a back button titled by
// the item below. Its background reaches up under the status bar. The look comes from the
// standard (or scroll-edge) appearance, else the bar tint, else the system's light bar.
class NavigationBar : public View, public BarItemHost, public AppearanceTarget {
public:
    static constexpr double kHeight = 44;

    explicit NavigationBar(const Rect& frame = {});

    // Bottom to top; the last is shown.
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
    NavigationItem* topItem() const { return items_.empty() ? nullptr : items_.back().get(); }
    NavigationItem* backItem() const { return items_.size() < 2 ? nullptr : items_[items_.size() - 2].get(); }
    // The back button's title when one shows; empty otherwise.
    std::string backButtonTitle() const;
    bool showsBackButton() const;
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
    // What a tap on the back button does; answers whether one showed.
    bool tapBackButton();

    std::optional<Color> barTintColor() const { return barTint_ ? barTint_ : appearance_.barTintColor; }
    void setBarTintColor(const std::optional<Color>& color);
    TextAttributes titleTextAttributes() const;
    void setTitleTextAttributes(const std::optional<TextAttributes>& attributes);
    bool isTranslucent() const { return translucent_.value_or(appearance_.translucent.value_or(true)); }
    void setTranslucent(bool translucent);
    std::optional<BarAppearance> standardAppearance() const;
    void setStandardAppearance(const std::optional<BarAppearance>& appearance);
    std::optional<BarAppearance> scrollEdgeAppearance() const;
    void setScrollEdgeAppearance(const std::optional<BarAppearance>& appearance);
    // Whether content is scrolled to the bar's edge (the scroll-edge look applies).
    void setAtScrollEdge(bool atEdge);
    // How far the background reaches above the bar (the status bar).
    void setBackgroundExtension(double above);
    // The look in force now.
    Color effectiveBackgroundColor() const;
    Color effectiveTitleColor() const;

    std::optional<Rect> frameForItem(const BarButtonItem& item) const override;
    void applyAppearance(const AppearanceValues& values) override;
    Size sizeThatFits(const Size& size) const override;
    void layoutSubviews() override;
    void tintColorDidChange() override { setNeedsLayout(); }

private:
    void itemsChanged();
    std::optional<BarAppearance> currentAppearance() const;
    void rebuildItemViews();
    double placeSide(const NavigationItem::Items& items, double from, bool leftwards, double limit);

    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::function<void()> backAction_;
    std::optional<Color> barTint_;
    std::optional<TextAttributes> titleAttributes_;
    std::optional<bool> translucent_;
    std::optional<BarAppearance> standard_;
    std::optional<BarAppearance> scrollEdge_;
    AppearanceValues appearance_;
    bool atScrollEdge_ = false;
    double extension_ = 0;
    std::shared_ptr<View> background_;
    std::shared_ptr<View> hairline_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> back_;
    std::vector<std::shared_ptr<BarButtonItemView>> itemViews_;
    std::shared_ptr<View> titleView_;
};

}  // namespace pf::ui
