#pragma once

#include <memory>

#include "Veltrano/station/api/NAAPIRequestDelegate.h"
#include "Veltrano/station/sync/SyncAssistantDelegate.h"

namespace app {

// One station-list exchange: "getstationsdata" through the station client, its answer stored
// in the user record and the device list, the outcome told to the delegate. An answer without
// a body stores nothing and ends as a failure (-10), so the sync always ends.
class SyncAssistant : public NAAPIRequestDelegate, public std::enable_shared_from_this<SyncAssistant> {
public:
    static constexpr const char* kMethod = "getstationsdata";

    // Made, started, and kept by the caller until it reports.
    static std::shared_ptr<SyncAssistant> syncAssistantLaunchedWithDelegate(std::weak_ptr<SyncAssistantDelegate> delegate);
    explicit SyncAssistant(std::weak_ptr<SyncAssistantDelegate> delegate) : delegate_(std::move(delegate)) {}

    void sync();
    std::shared_ptr<SyncAssistantDelegate> delegate() const { return delegate_.lock(); }

    void apiRequestDidSucceedWithBody(const pf::Value& body, const pf::Dictionary& userInfo) override;
    void apiRequestDidFailWithError(int code, const pf::Dictionary& userInfo) override;

private:
    std::weak_ptr<SyncAssistantDelegate> delegate_;
};

}  // namespace app
