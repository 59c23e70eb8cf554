#pragma once

#include <functional>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace pf {

class WatchSession;

// Told of the watch channel's activation and of what the watch sends, on the channel's own
// background queue.
class WatchSessionDelegate : public virtual Object {
public:
    enum class ActivationState { NotActivated = 0, Inactive = 1, Activated = 2 };
    // Takes the reply to the watch; call it once (a second call is refused and logged).
    using ReplyHandler = std::function<void(Dictionary reply)>;

    virtual void activationDidCompleteWithState(WatchSession& /*session*/, ActivationState /*state*/,
                                                const Error& /*error*/) {}
    // A message that waits for a reply; not answering lets the watch's request time out.
    virtual void didReceiveMessage(WatchSession& /*session*/, const Dictionary& /*message*/,
                                   ReplyHandler /*replyHandler*/) {}
    virtual void didReceiveUserInfo(WatchSession& /*session*/, const Dictionary& /*userInfo*/) {}
};

}  // namespace pf
