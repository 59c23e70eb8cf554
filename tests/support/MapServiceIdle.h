#pragma once

#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/net/URLSession.h"

namespace testsupport {

// Whether a map service has nothing in flight: no download pending or queued, and no answer still
// being applied on the URL session's queue, where a finished tile leaves the list of downloads a
// moment before its picture is set. Tests wait for this before they look at the pictures.
inline bool mapServiceIdle(const vbase::MapService& service) {
    return !service.hasPendingDownloads() && pf::URLSession::shared().delegateQueue().operationCount() == 0;
}

}  // namespace testsupport
