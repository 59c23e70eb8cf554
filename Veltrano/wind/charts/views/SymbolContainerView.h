#pragma once

#include <memory>

#include "platform/ui/view/View.h"

namespace pf::ui {
class ImageView;
}

namespace app {

// A day's weather symbol with its warning badge above it. Both image views take the bounds the
// view had when it was made; the symbols row sets their frames afterwards. Made in code only.
class SymbolContainerView : public pf::ui::View {
public:
    explicit SymbolContainerView(const pf::Rect& frame = {});

    const std::shared_ptr<pf::ui::ImageView>& symbolView() const { return symbolView_; }
    void setSymbolView(std::shared_ptr<pf::ui::ImageView> view) { symbolView_ = std::move(view); }
    const std::shared_ptr<pf::ui::ImageView>& alertView() const { return alertView_; }
    void setAlertView(std::shared_ptr<pf::ui::ImageView> view) { alertView_ = std::move(view); }

private:
    std::shared_ptr<pf::ui::ImageView> symbolView_;
    std::shared_ptr<pf::ui::ImageView> alertView_;
};

}  // namespace app
