// Feeds arbitrary bytes as a token answer, as a stored credential and as a station record's
// archive.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "Veltrano/station/records/NAArchivedData.h"
#include "platform/foundation/JSON.h"
#include "platform/services/OAuth2Client.h"
#include "platform/services/OAuth2Credential.h"
#include "tests/fuzz/StationFuzzSandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stationfuzz::enterSandbox("station-token");
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto answer = pf::JSON::parse(std::string(reinterpret_cast<const char*>(data), size))) {
        pf::Error error;
        if (const auto credential = pf::OAuth2Client::credentialFromAnswer(*answer, "kept", &error)) {
            (void)credential->isExpired();
            (void)pf::OAuth2Credential::fromArchive(credential->archived());
        }
    }
    if (const auto credential = pf::OAuth2Credential::fromArchive(bytes)) (void)credential->isExpired();
    if (const auto content = app::NAArchivedData::unarchive(pf::Value(pf::Data(data, data + size)), "fuzz"))
        (void)app::NAArchivedData::archive(*content);
    return 0;
}
