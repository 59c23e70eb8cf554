#pragma once

#include "platform/foundation/Error.h"

namespace pf {

class URLSession;
class URLSessionTask;

// Told about the tasks of a session that reports to a delegate (its download tasks); called on
// the session's delivery queue. The session keeps its delegate for its whole life.
class URLSessionDelegate {
public:
    virtual ~URLSessionDelegate() = default;

    // A task ended: no error on success, an HTTP error status included.
    virtual void didCompleteWithError(URLSession& /*session*/, URLSessionTask& /*task*/, const Error& /*error*/) {}
};

}  // namespace pf
