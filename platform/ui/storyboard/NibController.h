#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/SceneController.h"

namespace pf::ui {

// A new `T` (made with `args`) whose view, when it loads, is built by the nib `nibName` with the
// controller as the file's owner and its view as the view the file builds into. A name no nib is
// registered under is logged when the view loads, which is then T's own.
template <class T, class... Args>
std::shared_ptr<T> controllerWithNibName(const std::string& nibName, Args&&... args) {
    auto build = [nibName](T& owner, View& view, NibBuilder&) {
        if (const std::shared_ptr<Nib> nib = Nib::nibWithNibName(nibName)) nib->instantiateWithOwner(&owner, &view);
    };
    return std::make_shared<SceneController<T>>(std::move(build), nullptr, std::forward<Args>(args)...);
}

}  // namespace pf::ui
