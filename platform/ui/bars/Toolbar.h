/*
 * Declares a bar whose tint, translucency and standard appearance each have two sources: a value
 * set on the bar itself wins, and one received through applyAppearance() fills in where none is
 * set. The getters resolve this on each call, so nothing derived has to be kept in step. Setters
 * store and request a layout, which reads the resolved values.
 */
#pragma once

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

// A bar of bar button items from left to right; flexible spaces share the room the others leave.
class Toolbar : public View, public BarItemHost, public AppearanceTarget {
public:
    static constexpr double kHeight = 44;

    explicit Toolbar(const Rect& frame = {});

    const NavigationItem::Items& items() const { return items_; }
    void setItems(NavigationItem::Items items, bool animated = false);

    std::optional<Color> barTintColor() const { return barTint_ ? barTint_ : appearance_.barTintColor; }
    void setBarTintColor(const std::optional<Color>& color);
    bool isTranslucent() const { return translucent_.value_or(appearance_.translucent.value_or(true)); }
    void setTranslucent(bool translucent);
    std::optional<BarAppearance> standardAppearance() const;
    void setStandardAppearance(const std::optional<BarAppearance>& appearance);
    Color effectiveBackgroundColor() const;

    // Empty when no view in the bar shows this item.
    std::optional<Rect> frameForItem(const BarButtonItem& item) const override;
    void applyAppearance(const AppearanceValues& values) override;
    Size sizeThatFits(const Size& size) const override { return {size.width, kHeight}; }
    void layoutSubviews() override;
    void tintColorDidChange() override { setNeedsLayout(); }

private:
    void rebuild();

    NavigationItem::Items items_;
    std::optional<Color> barTint_;
    std::optional<bool> translucent_;
    std::optional<BarAppearance> standard_;
    // Kept apart from the bar's own values, so clearing one of those brings the received value
    // back.
    AppearanceValues appearance_;
    std::shared_ptr<View> hairline_;
    // One per item, in the order of items_; replaced as a whole by rebuild().
    std::vector<std::shared_ptr<BarButtonItemView>> views_;
};

}  // namespace pf::ui
