#pragma once

namespace pf::ui {

class StoreProductViewController;

// Told when the user closes the store page; the presenter dismisses it.
class StoreProductViewControllerDelegate {
public:
    virtual ~StoreProductViewControllerDelegate() = default;
    virtual void productViewControllerDidFinish(StoreProductViewController& controller) { (void)controller; }
};

}  // namespace pf::ui
