#pragma once

#include <memory>

#include "platform/graphics/Rect.h"
#include "platform/ui/controller/PreviewingDelegate.h"

namespace pf::ui {

class View;

// One registration for previews: the delegate (held weakly), the source view and the rectangle
// of it the preview grows from (the delegate sets it while it answers; the source view's bounds
// until then).
class PreviewingContext {
public:
    PreviewingContext(std::weak_ptr<PreviewingDelegate> delegate, std::shared_ptr<View> sourceView);

    std::shared_ptr<PreviewingDelegate> delegate() const { return delegate_.lock(); }
    View& sourceView() const { return *sourceView_; }
    const std::shared_ptr<View>& sourceViewPtr() const { return sourceView_; }
    Rect sourceRect() const { return sourceRect_; }
    void setSourceRect(const Rect& rect) { sourceRect_ = rect; }

private:
    std::weak_ptr<PreviewingDelegate> delegate_;
    std::shared_ptr<View> sourceView_;
    Rect sourceRect_;
};

}  // namespace pf::ui
