#pragma once

#include <memory>

#include "platform/graphics/Point.h"

namespace pf::ui {

class PreviewingContext;
class ViewController;

// Answers a firm press in a registered source view: the controller to preview at a point of the
// source view (null: no preview, the press stays an ordinary press), and what to do when the
// user presses through.
class PreviewingDelegate {
public:
    virtual ~PreviewingDelegate() = default;
    virtual std::shared_ptr<ViewController> viewControllerForLocation(PreviewingContext& context,
                                                                      const Point& location) = 0;
    virtual void commitViewController(PreviewingContext& context, std::shared_ptr<ViewController> controller) = 0;
};

}  // namespace pf::ui
