#pragma once

#include <optional>
#include <string>

#include "Veltrano/station/records/NAArchivedData.h"

namespace app {

// The station account's user record: the "user" member of the station list's answer, stored
// under "UDUserKey". One per sandbox.
class NAUser : public NAArchivedData {
public:
    static NAUser& globalUser();
    NAUser();

    // Takes the "user" member of an answer body (none when it holds no dictionary).
    void setValue(const pf::Value& body);
    // The account's e-mail address.
    std::optional<std::string> mail();
    void reset() { setData(std::nullopt); }
    // Empties the user record and the device list, and signs the client out when it is signed in.
    void deleteAllUserData();
};

}  // namespace app
