/*
 * Keeps the "user" part of an answer as a record of its own and clears the station data on
 * request.
 */
#include "Veltrano/station/records/NAUser.h"

#include "Veltrano/station/api/NAAPI.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "Veltrano/station/records/NAUserDataStorer.h"
#include "platform/foundation/SandboxShared.h"

namespace app {

NAUser& NAUser::globalUser() {
    return *pf::sandboxShared<NAUser>([] { return std::make_shared<NAUser>(); });
}

NAUser::NAUser() : NAArchivedData(NAUserDataStorer::kUserKey) {}

void NAUser::setValue(const pf::Value& body) {
    const auto* user = body["user"].dictionary();
    setData(user ? std::optional<pf::Dictionary>(*user) : std::nullopt);
}

std::optional<std::string> NAUser::mail() {
    // A copy of the content, which keeps the pointer found in it valid until the text is taken.
    const auto content = data();
    if (!content) return std::nullopt;
    const pf::Value* mail = pf::find(*content, "mail");
    return mail ? mail->stringValue() : std::nullopt;
}

void NAUser::deleteAllUserData() {
    reset();
    NADeviceList::gDeviceList().reset();
    auto& api = NAAPI::gUserAPI();
    // Comes last, so both records are already empty when the client signs out.
    if (api.isLoggedIn()) api.logout();
}

}  // namespace app
