#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace vbase {

// Services hold their delegates weakly: a delegate that is gone, or one that does not conform to
// the protocol a message belongs to, drops the message, and a question then has no answer.

// The delegate when it is still there and conforms to `Protocol`; null otherwise.
template <class Protocol, class Held>
std::shared_ptr<Protocol> delegateAs(const std::weak_ptr<Held>& delegate) {
    if constexpr (std::is_convertible_v<Held*, Protocol*>) {
        return delegate.lock();
    } else {
        return std::dynamic_pointer_cast<Protocol>(delegate.lock());
    }
}

// Sends a notice: `message(protocol&)` runs only when the delegate is there and conforms.
template <class Protocol, class Held, class Message>
void sendToDelegate(const std::weak_ptr<Held>& delegate, Message&& message) {
    if (auto target = delegateAs<Protocol>(delegate)) {
        std::invoke(std::forward<Message>(message), *target);
    }
}

// Asks a question: no answer (none, or an empty value) when the delegate is gone or does not conform.
template <class Protocol, class Held, class Question>
std::invoke_result_t<Question, Protocol&> askDelegate(const std::weak_ptr<Held>& delegate, Question&& question) {
    if (auto target = delegateAs<Protocol>(delegate)) {
        return std::invoke(std::forward<Question>(question), *target);
    }
    return {};
}

}  // namespace vbase
