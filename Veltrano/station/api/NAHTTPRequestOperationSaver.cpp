/*
 * Keeps what is needed to send a station request, or send it again, and to find it by its
 * delegate. The delegate is held weakly, so a waiting or running request does not keep its
 * receiver alive.
 */
#include "Veltrano/station/api/NAHTTPRequestOperationSaver.h"

#include "platform/foundation/Format.h"
#include "platform/net/URLSessionTask.h"

namespace app {

std::shared_ptr<NAHTTPRequestOperationSaver> NAHTTPRequestOperationSaver::operationSaverForMethod(
    std::string method, std::optional<pf::Dictionary> parameters, pf::Dictionary userInfo,
    std::weak_ptr<NAAPIRequestDelegate> delegate) {
    return std::make_shared<NAHTTPRequestOperationSaver>(std::move(method), std::move(parameters), std::move(userInfo),
                                                         std::move(delegate));
}

NAHTTPRequestOperationSaver::NAHTTPRequestOperationSaver(std::string method, std::optional<pf::Dictionary> parameters,
                                                         pf::Dictionary userInfo,
                                                         std::weak_ptr<NAAPIRequestDelegate> delegate)
    : method_(std::move(method)),
      parameters_(std::move(parameters)),
      userInfo_(std::move(userInfo)),
      delegate_(std::move(delegate)) {}

bool NAHTTPRequestOperationSaver::hasDelegate(const std::weak_ptr<NAAPIRequestDelegate>& other) const {
    // Compares owners instead of locked pointers: two different delegates that have both gone
    // would each lock to null and look equal. Two weak pointers that never had an owner do match.
    return !delegate_.owner_before(other) && !other.owner_before(delegate_);
}

std::string NAHTTPRequestOperationSaver::description() const {
    return pf::format("method %@ parameters %@", method_, parameters_ ? pf::Value(*parameters_) : pf::Value());
}

}  // namespace app
