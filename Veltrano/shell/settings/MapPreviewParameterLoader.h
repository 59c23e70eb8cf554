#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace vbase {
class MapGroupDescriptor;
}

namespace app {

// The map tile loader's offer of map groups that preview pictures can be made from, as the
// map-preview settings ask for it; the completion runs on the main queue.
class MapPreviewParameterLoader {
public:
    using Groups = std::vector<std::shared_ptr<vbase::MapGroupDescriptor>>;
    virtual ~MapPreviewParameterLoader() = default;
    virtual void loadAvailableParametersWithCompletionHandler(std::function<void(Groups groups)> completion) = 0;
};

}  // namespace app
