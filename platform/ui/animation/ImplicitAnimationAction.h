#pragma once

#include <memory>
#include <string>

#include "platform/ui/animation/AnimatableValue.h"
#include "platform/ui/layer/LayerAction.h"

namespace pf::ui {

class Layer;

// The action a layer that no view owns runs for a change of an animatable property: an
// animation from what the layer showed to its new value, for the transaction's duration and
// timing. None for a layer outside a tree, off the main thread or with a transaction of no
// duration.
class ImplicitAnimationAction : public LayerAction {
public:
    // Asked before the change, so that `from` is still the old value.
    static std::shared_ptr<LayerAction> forLayer(const Layer& layer, const std::string& key);

    explicit ImplicitAnimationAction(AnimatableValue from) : from_(std::move(from)) {}
    void runActionForKey(const std::string& key, Layer& layer) override;

private:
    AnimatableValue from_;
};

}  // namespace pf::ui
