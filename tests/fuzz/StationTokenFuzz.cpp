// Feeds arbitrary bytes as a token answer (parsed, and as an HTTP answer of a status the first
// byte picks, through the sign-in's serializer and error mapping), as a stored credential and as
// a station record's archive.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "Veltrano/station/api/NAErrorCode.h"
#include "Veltrano/station/api/NAJSONResponseSerializer.h"
#include "Veltrano/station/records/NAArchivedData.h"
#include "platform/net/HTTPURLResponse.h"
#include "platform/foundation/JSON.h"
#include "platform/services/OAuth2Client.h"
#include "platform/services/OAuth2Credential.h"
#include "tests/fuzz/StationFuzzSandbox.h"

// One input runs through three separate blocks, and a refusal in one does not keep the bytes from
// the next. What a block accepts is pushed one step further, into an expiry check, a second
// archiving or an error description. The results are discarded, so a run fails by a crash or a
// sanitizer's report, not by a comparison.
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
    if (size >= 1) {
        // The first byte is spent on the status, so a one-byte input gives an empty body; the size
        // check keeps data[0] from being read on an empty input.
        const pf::Data body(data + 1, data + size);
        const pf::HTTPURLResponse response("https://api.example.org/oauth2/token", stationfuzz::statusOf(data[0]),
                                           {{"Content-Type", "application/json"}}, static_cast<std::int64_t>(body.size()));
        static const auto serializer = app::NAJSONResponseSerializer::serializer();
        pf::Error error;
        const auto object = serializer->responseObjectForResponse(response, body, &error);
        // Both steps report into the same error: without an object the right side is not evaluated
        // and the serializer's error is described, otherwise the credential reader's.
        if (!object || !pf::OAuth2Client::credentialFromAnswer(*object, "", &error)) {
            (void)app::NAErrorCode::NAErrorCodeDescription(app::NAErrorCode::NAErrorCodeFromNSError(error));
        }
    }
    if (const auto credential = pf::OAuth2Credential::fromArchive(bytes)) (void)credential->isExpired();
    if (const auto content = app::NAArchivedData::unarchive(pf::Value(pf::Data(data, data + size)), "fuzz"))
        (void)app::NAArchivedData::archive(*content);
    return 0;
}
