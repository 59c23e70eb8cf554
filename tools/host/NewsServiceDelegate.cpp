/*
 * Collects the outcome of one service request so that another piece of code can poll for it. The
 * service calls in with a result or a failure, and the waiting side clears, asks and then takes a
 * copy. The mutex covers the answer on both sides, so the callbacks may come from a different
 * thread than the polling.
 */
#include "tools/host/NewsServiceDelegate.h"

#include "platform/foundation/FileManager.h"
#include "tools/feed-server/FeedServer.h"

namespace host {

NewsServiceDelegate::NewsServiceDelegate(std::string server) : server_(std::move(server)) {}

void NewsServiceDelegate::expectAnswer() {
    const std::lock_guard lock(mutex_);
    answer_ = {};
}

bool NewsServiceDelegate::answered() const {
    const std::lock_guard lock(mutex_);
    // A failure counts as an answer too, which ends the wait early instead of at its time limit.
    return answer_.result || answer_.failed;
}

NewsServiceDelegate::Answer NewsServiceDelegate::answer() const {
    const std::lock_guard lock(mutex_);
    return answer_;
}

std::optional<std::string> NewsServiceDelegate::serverForService(const pf::Object&) { return server_; }

std::optional<std::string> NewsServiceDelegate::pathForService(const pf::Object&) { return tools::FeedServer::kServicePath; }

std::optional<std::filesystem::path> NewsServiceDelegate::storageURLForGUIDs() {
    return pf::FileManager::defaultManager().cachesDirectory() / "guidstore.plist";
}

void NewsServiceDelegate::didCompleteDownload(const pf::Object&, const pf::Value& result) {
    const std::lock_guard lock(mutex_);
    answer_.result = result;
}

void NewsServiceDelegate::downloadFailedForService(const pf::Object&, const pf::Error& error) {
    const std::lock_guard lock(mutex_);
    answer_.failed = true;
    answer_.error = error;
}

}  // namespace host
