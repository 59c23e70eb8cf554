#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace app {

// Told about one station's history load: each module request that failed, and the finished
// history (with the modules that did answer).
class HistoryDataReceiverDelegate {
public:
    virtual ~HistoryDataReceiverDelegate() = default;
    virtual void historyDataWasUpdatedForDevice(const std::string& deviceId, const pf::Dictionary& historyData) = 0;
    virtual void historyDataUpdateFailedForDevice(const std::string& deviceId) = 0;
};

}  // namespace app
