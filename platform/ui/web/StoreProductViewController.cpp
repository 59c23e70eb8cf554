/*
 * Keeps the parameters of a product load and shows one line describing them, while the answer and
 * the closing come through calls from outside. A product may be loaded before or after the view
 * exists: loadView draws what is stored by then, and a later load redraws the screen.
 */
#include "platform/ui/web/StoreProductViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/view/View.h"
#include "platform/ui/web/RecorderScreen.h"
#include "platform/ui/web/StoreProductViewControllerDelegate.h"

namespace pf::ui {
namespace {

std::string describeProduct(const std::optional<Dictionary>& parameters) {
    if (!parameters) return "no product";
    const auto found = parameters->find(StoreProductViewController::kParameterITunesItemIdentifier);
    if (found == parameters->end()) return "no product";
    return "product " + found->second.description();
}

}  // namespace

void StoreProductViewController::loadProductWithParameters(Dictionary parameters, LoadCompletion completion) {
    parameters_ = std::move(parameters);
    completion_ = std::move(completion);
    if (isViewLoaded()) {
        // Walks a copy, because removing a subview changes the list being read.
        for (const std::shared_ptr<View>& subview : std::vector(view().subviews())) subview->removeFromSuperview();
        RecorderScreen::build(view(), "Store", "Done", {describeProduct(parameters_)});
    }
}

void StoreProductViewController::completeLoad(bool loaded, const Error& error) {
    // Taking the completion out first means a second answer finds none. The posted call holds its
    // own copy of the error, so the caller's may be gone by the time the main loop runs it.
    auto completion = std::move(completion_);
    completion_ = {};
    if (!completion) return;
    RunLoop::main().post([completion = std::move(completion), loaded, error] { completion(loaded, error); });
}

void StoreProductViewController::finish() {
    if (const std::shared_ptr<StoreProductViewControllerDelegate> listener = delegate_.lock()) {
        listener->productViewControllerDidFinish(*this);
    }
}

void StoreProductViewController::loadView() {
    ViewController::loadView();
    RecorderScreen::build(view(), "Store", "Done", {describeProduct(parameters_)});
}

}  // namespace pf::ui
