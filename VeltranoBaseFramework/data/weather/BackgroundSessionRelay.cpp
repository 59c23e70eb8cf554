/*
 * Passes a download's messages to the target delegate and drops the held session once completion
 * has been forwarded.
 */
#include "VeltranoBaseFramework/data/weather/BackgroundSessionRelay.h"

#include <utility>

#include "platform/net/URLSession.h"

namespace vbase {

BackgroundSessionRelay::BackgroundSessionRelay(std::shared_ptr<pf::URLSessionDelegate> target)
    : target_(std::move(target)) {}

void BackgroundSessionRelay::keep(std::shared_ptr<pf::URLSession> session) {
    std::lock_guard lock(mutex_);
    session_ = std::move(session);
}

void BackgroundSessionRelay::didFinishDownloadingToURL(pf::URLSession& session, pf::URLSessionTask& task,
                                                       const std::filesystem::path& location) {
    // The cast yields null for a missing target or one that takes no download messages; the file
    // is then not announced.
    if (auto* downloads = dynamic_cast<pf::URLSessionDownloadDelegate*>(target_.get()))
        downloads->didFinishDownloadingToURL(session, task, location);
}

// The session goes once this message has been delivered: the delivery itself still holds it.
void BackgroundSessionRelay::didCompleteWithError(pf::URLSession& session, pf::URLSessionTask& task,
                                                  const pf::Error& error) {
    // Forwarded before the lock is taken, so the target's code never runs under mutex_.
    if (target_) target_->didCompleteWithError(session, task, error);
    // Declared before the lock and so destroyed after it: the session's last reference may go only
    // once mutex_ is free.
    std::shared_ptr<pf::URLSession> released;
    std::lock_guard lock(mutex_);
    released.swap(session_);
}

}  // namespace vbase
