#include "VeltranoBaseFramework/maps/service/MapParserDelivery.h"

#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"

namespace vbase {

void MapParserDelivery::download(const std::string& url, pf::URLSessionTask::Completion completion) {
    const pf::URLRequest request(url, pf::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, kTimeoutInterval);
    pf::URLSession::shared().dataTaskWithRequest(request, std::move(completion))->resume();
}

}  // namespace vbase
