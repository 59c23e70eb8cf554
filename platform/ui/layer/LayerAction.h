#pragma once

#include <string>

namespace pf::ui {

class Layer;

// What a layer does when one of its properties changes: an animation, later, or anything that
// should follow the change. Looked up per key (Layer::actionForKey).
class LayerAction {
public:
    virtual ~LayerAction() = default;
    virtual void runActionForKey(const std::string& key, Layer& layer) = 0;
};

}  // namespace pf::ui
