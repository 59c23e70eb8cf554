#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/Object.h"

namespace pf {
class OperationQueue;
}

namespace app {

// The two shared facilities of the legacy picture feeds, made on first use: the register of
// running picture-feed downloads, which background work shares (hold `downloadOperationsMutex`
// while touching it), and the queue that parses the feeds one after the other.
class OVApplicationDelegate : public virtual pf::Object {
public:
    static constexpr std::size_t kDownloadOperationsCapacity = 5;

    OVApplicationDelegate();
    ~OVApplicationDelegate() override;

    std::vector<std::shared_ptr<pf::Object>>& downloadOperations();
    std::mutex& downloadOperationsMutex() { return downloadOperationsMutex_; }
    std::shared_ptr<pf::OperationQueue> parseQueue();

private:
    std::once_flag downloadsOnce_;
    std::vector<std::shared_ptr<pf::Object>> downloadOperations_;
    std::mutex downloadOperationsMutex_;
    std::once_flag parseQueueOnce_;
    std::shared_ptr<pf::OperationQueue> parseQueue_;
};

}  // namespace app
