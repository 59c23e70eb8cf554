/*
 * Holds the download register and the serial parse queue, both set up on first use, and answers
 * whether a given download is listed. The register is handed out as a bare reference, so callers
 * lock around their own use of it, while the key query takes the same mutex itself.
 */
#include "Veltrano/shell/lifecycle/OVApplicationDelegate.h"

#include "platform/foundation/OperationQueue.h"
#include "platform/ui/app/Application.h"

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
        // One operation at a time makes the queue serial.
        parseQueue_->setMaxConcurrentOperationCount(1);
    });
    return parseQueue_;
}

void OVApplicationDelegate::setNetworkActivityIndicatorVisible(bool visible) {
    pf::ui::Application::shared().setNetworkActivityIndicatorVisible(visible);
}

bool OVApplicationDelegate::downloadOperationsContains(const std::string& key) const {
    // The mutex is not recursive: a caller that already holds it must not ask here.
    std::lock_guard lock(downloadOperationsMutex_);
    for (const auto& entry : downloadOperations_) {
        const auto* loader = dynamic_cast<const PictureListDownload*>(entry.get());
        if (loader && loader->isEqual(key)) return true;
    }
    return false;
}

}  // namespace app
