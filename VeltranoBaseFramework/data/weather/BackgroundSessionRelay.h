#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/foundation/Error.h"
#include "platform/net/URLSessionDownloadDelegate.h"

namespace pf {
class URLSession;
class URLSessionTask;
}  // namespace pf

namespace vbase {

// The delegate of a background session that nobody else keeps: it hands every message on to the
// caller's delegate and holds the session until its download has ended, since a session that
// is gone delivers nothing. One session, one download.
class BackgroundSessionRelay : public pf::URLSessionDownloadDelegate {
public:
    explicit BackgroundSessionRelay(std::shared_ptr<pf::URLSessionDelegate> target);

    // Call before the task is resumed, so that its end finds the session held.
    void keep(std::shared_ptr<pf::URLSession> session);

    void didFinishDownloadingToURL(pf::URLSession& session, pf::URLSessionTask& task,
                                   const std::filesystem::path& location) override;
    void didCompleteWithError(pf::URLSession& session, pf::URLSessionTask& task, const pf::Error& error) override;

private:
    const std::shared_ptr<pf::URLSessionDelegate> target_;
    std::mutex mutex_;
    std::shared_ptr<pf::URLSession> session_;
};

}  // namespace vbase
