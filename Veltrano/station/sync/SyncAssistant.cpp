/*
 * Sends one request for the station list with the assistant as its weak delegate. The answer's
 * body goes to the user record and then to the device list, and after that the listener hears the
 * outcome. Failures reach the listener as a code.
 */
#include "Veltrano/station/sync/SyncAssistant.h"

#include "Veltrano/station/api/NAAPI.h"
#include "Veltrano/station/api/NAErrorCode.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "Veltrano/station/records/NAUser.h"
#include "platform/foundation/Log.h"

namespace app {

std::shared_ptr<SyncAssistant> SyncAssistant::syncAssistantLaunchedWithDelegate(
    std::weak_ptr<SyncAssistantDelegate> delegate) {
    auto assistant = std::make_shared<SyncAssistant>(std::move(delegate));
    assistant->sync();
    return assistant;
}

void SyncAssistant::sync() {
    // weak_from_this is empty until a shared_ptr owns the object, so sync has to run after
    // make_shared and not from the constructor.
    NAAPI::gUserAPI().sendApiRequestWithMethod(kMethod, weak_from_this(), std::nullopt, pf::Dictionary{});
}

void SyncAssistant::apiRequestDidSucceedWithBody(const pf::Value& body, const pf::Dictionary&) {
    if (!body.dictionary()) {
        pf::Log::write("The station list came without a body: nothing stored");
        if (auto listener = delegate()) listener->syncDidFail(NtmoAPIErrorCodeUnknown);
        return;
    }
    NAUser::globalUser().setValue(body);
    NADeviceList::gDeviceList().setValue(body);
    if (auto listener = delegate()) listener->syncDidComplete();
}

void SyncAssistant::apiRequestDidFailWithError(int code, const pf::Dictionary&) {
    if (auto listener = delegate()) listener->syncDidFail(code);
}

}  // namespace app
