#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/controller/ViewController.h"

namespace pf::ui {

class StoreProductViewControllerDelegate;

// The platform's in-app store page of an application. Nothing is fetched here: it records the
// product it was asked to load, and a test (standing in for the store and the user) answers the
// load and closes the page with finish, which tells the delegate (who dismisses it).
class StoreProductViewController : public ViewController {
public:
    // Parameter keys: the product's store identifier and the affiliate token.
    static constexpr const char* kParameterITunesItemIdentifier = "id";
    static constexpr const char* kParameterAffiliateToken = "at";

    using LoadCompletion = std::function<void(bool loaded, const Error& error)>;

    std::shared_ptr<StoreProductViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<StoreProductViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadProductWithParameters(Dictionary parameters, LoadCompletion completion = {});
    // The parameters of the last load; none before one.
    const std::optional<Dictionary>& productParameters() const { return parameters_; }
    // The store's answer to the load under way: its completion runs once, on the main loop.
    void completeLoad(bool loaded, const Error& error = {});
    // The user closes the page.
    void finish();

    void loadView() override;

private:
    std::weak_ptr<StoreProductViewControllerDelegate> delegate_;
    std::optional<Dictionary> parameters_;
    LoadCompletion completion_;
};

}  // namespace pf::ui
