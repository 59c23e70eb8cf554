#include "Veltrano/shell/lifecycle/OVApplicationDelegate.h"

#include "platform/foundation/OperationQueue.h"

namespace app {

OVApplicationDelegate::OVApplicationDelegate() = default;
OVApplicationDelegate::~OVApplicationDelegate() = default;

std::vector<std::shared_ptr<pf::Object>>& OVApplicationDelegate::downloadOperations() {
    std::call_once(downloadsOnce_, [this] { downloadOperations_.reserve(kDownloadOperationsCapacity); });
    return downloadOperations_;
}

std::shared_ptr<pf::OperationQueue> OVApplicationDelegate::parseQueue() {
    std::call_once(parseQueueOnce_, [this] {
        parseQueue_ = pf::OperationQueue::create("parseQueue");
        parseQueue_->setMaxConcurrentOperationCount(1);
    });
    return parseQueue_;
}

}  // namespace app
