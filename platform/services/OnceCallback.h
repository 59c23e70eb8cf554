#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/foundation/Log.h"

namespace pf {

// A callback handed to the application that must be called exactly once (a reply handler, a
// presentation answer): a second call is refused with a log line naming `what`, and does nothing.
template <class... Args>
std::function<void(Args...)> onlyOnce(std::type_identity_t<std::function<void(Args...)>> callback, std::string what) {
    auto called = std::make_shared<std::atomic<bool>>(false);
    return [callback = std::move(callback), what = std::move(what), called](Args... args) {
        if (called->exchange(true)) {
            Log::write(what + " was called again; the later call is ignored");
            return;
        }
        if (callback) callback(std::forward<Args>(args)...);
    };
}

}  // namespace pf
