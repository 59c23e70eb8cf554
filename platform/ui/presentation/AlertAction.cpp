/*
 * Empties the stored handler before calling it, so a nested call finds none.
 */
#include "platform/ui/presentation/AlertAction.h"

namespace pf::ui {

void AlertAction::runHandler() {
    Handler handler = std::move(handler_);
    handler_ = nullptr;
    if (handler) handler(*this);
}

}  // namespace pf::ui
