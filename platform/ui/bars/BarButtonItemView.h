#pragma once

#include <memory>

#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/view/View.h"

namespace pf::ui {

class ImageView;
class Label;

// Shows one bar button item in a bar: its custom view, picture, system glyph or title in the
// tint colour (dimmed when disabled, bold in the Done style); a tap runs the item's action.
class BarButtonItemView : public View {
public:
    explicit BarButtonItemView(std::shared_ptr<BarButtonItem> item);

    const std::shared_ptr<BarButtonItem>& item() const { return item_; }
    // Shows the item as it is now.
    void refresh();
    Size sizeThatFits(const Size& size) const override;
    void layoutSubviews() override;
    void tintColorDidChange() override { refresh(); }

private:
    std::shared_ptr<BarButtonItem> item_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<ImageView> image_;
};

}  // namespace pf::ui
