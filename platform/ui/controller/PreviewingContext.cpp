/*
 * Sets up a preview registration; the source view must not be null, since its bounds become the
 * first rectangle.
 */
#include "platform/ui/controller/PreviewingContext.h"

#include "platform/ui/view/View.h"

namespace pf::ui {

// sourceRect_ reads the member, as the parameter is already moved from, so sourceView_ must stay
// declared before it.
PreviewingContext::PreviewingContext(std::weak_ptr<PreviewingDelegate> delegate, std::shared_ptr<View> sourceView)
    : delegate_(std::move(delegate)), sourceView_(std::move(sourceView)), sourceRect_(sourceView_->bounds()) {}

}  // namespace pf::ui
