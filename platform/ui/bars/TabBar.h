#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/appearance/AppearanceTarget.h"
#include "platform/ui/bars/BarAppearance.h"
#include "platform/ui/bars/TabBarItem.h"
#include "platform/ui/view/View.h"

namespace pf::ui {

// The bar at the bottom of a tab bar controller: one button per item, side by side, each its
// picture over its title, the selected one in the tint colour, with the badge value in a red
// bubble at the picture's corner. A tap on a button goes to the selection handler.
class TabBar : public View, public AppearanceTarget {
public:
    static constexpr double kHeight = 49;

    explicit TabBar(const Rect& frame = {});

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    std::optional<std::size_t> selectedIndex() const { return selected_; }
    void setSelectedIndex(std::optional<std::size_t> index);
    // Called with the index of a tapped, enabled item.
    void setSelectionHandler(std::function<void(std::size_t)> handler) { handler_ = std::move(handler); }
    void tapItem(std::size_t index);
    // The frame of the item's button in the bar's bounds.
    std::optional<Rect> frameForItemAt(std::size_t index) const;

    std::optional<Color> barTintColor() const { return barTint_ ? barTint_ : appearance_.barTintColor; }
    void setBarTintColor(const std::optional<Color>& color);
    const std::optional<Color>& unselectedItemTintColor() const { return unselectedTint_; }
    void setUnselectedItemTintColor(const std::optional<Color>& color);
    bool isTranslucent() const { return translucent_.value_or(appearance_.translucent.value_or(true)); }
    void setTranslucent(bool translucent);
    std::optional<BarAppearance> standardAppearance() const;
    void setStandardAppearance(const std::optional<BarAppearance>& appearance);
    std::optional<BarAppearance> scrollEdgeAppearance() const;
    void setScrollEdgeAppearance(const std::optional<BarAppearance>& appearance);
    Color effectiveBackgroundColor() const;
    // How far the background reaches below the bar (the home indicator's area).
    void setBackgroundExtension(double below);

    void applyAppearance(const AppearanceValues& values) override;
    Size sizeThatFits(const Size& size) const override { return {size.width, kHeight}; }
    void layoutSubviews() override;
    void tintColorDidChange() override { rebuild(); }

private:
    void rebuild();

    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::optional<std::size_t> selected_;
    std::function<void(std::size_t)> handler_;
    std::optional<Color> barTint_;
    std::optional<Color> unselectedTint_;
    std::optional<bool> translucent_;
    std::optional<BarAppearance> standard_;
    std::optional<BarAppearance> scrollEdge_;
    AppearanceValues appearance_;
    double extension_ = 0;
    std::shared_ptr<View> background_;
    std::shared_ptr<View> hairline_;
    std::vector<std::shared_ptr<View>> buttons_;
};

}  // namespace pf::ui
