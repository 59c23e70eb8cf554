#pragma once

namespace app {

// Told how one station sync ended.
class SyncAssistantDelegate {
public:
    virtual ~SyncAssistantDelegate() = default;
    virtual void syncDidComplete() = 0;
    virtual void syncDidFail(int code) = 0;
};

}  // namespace app
