/*
 * Starts the feed downloads and puts a status check between the session and the caller's
 * completion, so that the parsers see an HTTP failure as a transfer error.
 */
#include "VeltranoBaseFramework/maps/service/MapParserDelivery.h"

#include "platform/net/URLError.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"

namespace vbase {

namespace {

bool isSuccess(const pf::HTTPURLResponse& response) {
    return response.statusCode() >= 200 && response.statusCode() < 300;
}

// The parsers log a failed transfer with its error's description: the status goes into it, so
// that one line tells what the server answered.
pf::Error statusError(const pf::HTTPURLResponse& response) {
    // Starts from the user info of the standard error for this code and address, so its other
    // entries stay and the description alone is replaced.
    pf::Dictionary info = pf::URLError::error(pf::URLError::kBadServerResponse, response.url()).userInfo();
    info[pf::Error::kLocalizedDescriptionKey] =
        pf::Value(response.url() + " answered HTTP status " + std::to_string(response.statusCode()));
    return pf::Error(pf::URLError::kDomain, pf::URLError::kBadServerResponse, std::move(info));
}

}  // namespace

void MapParserDelivery::download(const std::string& url, pf::URLSessionTask::Completion completion) {
    const pf::URLRequest request(url, pf::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, kTimeoutInterval);
    auto checked = [completion = std::move(completion)](pf::Data data, std::optional<pf::HTTPURLResponse> response,
                                                        pf::Error error) {
        // A transfer that failed without a response skips this test, and its own error passes
        // through unchanged below.
        if (response && !isSuccess(*response)) return completion(pf::Data(), std::nullopt, statusError(*response));
        completion(std::move(data), std::move(response), std::move(error));
    };
    pf::URLSession::shared().dataTaskWithRequest(request, std::move(checked))->resume();
}

}  // namespace vbase
