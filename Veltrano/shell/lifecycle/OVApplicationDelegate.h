#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Veltrano/shell/neighbours/ShellNeighbours.h"
#include "platform/foundation/Object.h"

namespace pf {
class OperationQueue;
}

namespace app {

// The shared facilities of the legacy picture feeds, made on first use: the register of running
// picture-feed downloads, which background work shares (hold `downloadOperationsMutex` while
// touching it), and the queue that parses the feeds one after the other, with the register of
// the operations queued or running there (the queue itself lists none). It answers the store's
// questions about them and keeps the network activity indicator.
class OVApplicationDelegate : public virtual pf::Object, public ApplicationHooks {
public:
    static constexpr std::size_t kDownloadOperationsCapacity = 5;

    OVApplicationDelegate();
    ~OVApplicationDelegate() override;

    std::vector<std::shared_ptr<pf::Object>>& downloadOperations();
    std::mutex& downloadOperationsMutex() { return downloadOperationsMutex_; }
    std::shared_ptr<pf::OperationQueue> parseQueue();
    // Shared with the queued operations, which may outlive the delegate.
    struct OperationRegister {
        std::mutex mutex;
        std::vector<std::shared_ptr<pf::Object>> operations;
    };
    const std::shared_ptr<OperationRegister>& parseOperations() const { return parseOperations_; }

    // The shared application's indicator; main thread.
    void setNetworkActivityIndicatorVisible(bool visible) override;
    // Whether a running picture-list download has that key; any thread.
    bool downloadOperationsContains(const std::string& key) const override;

private:
    std::once_flag downloadsOnce_;
    std::vector<std::shared_ptr<pf::Object>> downloadOperations_;
    mutable std::mutex downloadOperationsMutex_;
    std::once_flag parseQueueOnce_;
    std::shared_ptr<pf::OperationQueue> parseQueue_;
    std::shared_ptr<OperationRegister> parseOperations_ = std::make_shared<OperationRegister>();
};

}  // namespace app
