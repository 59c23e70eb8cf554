#pragma once

#include <filesystem>

#include "platform/net/URLSessionDelegate.h"

namespace pf {

// A delegate that takes the bodies of download tasks.
class URLSessionDownloadDelegate : public URLSessionDelegate {
public:
    // The body of a finished download lies in a temporary file at `location`, which is removed
    // when this returns; read or move it here. Sent before didCompleteWithError.
    virtual void didFinishDownloadingToURL(URLSession& session, URLSessionTask& task,
                                           const std::filesystem::path& location) = 0;
};

}  // namespace pf
