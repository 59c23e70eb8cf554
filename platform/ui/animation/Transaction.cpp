/*
 * Keeps a stack of open transactions in the main AnimationContext and answers settings from it.
 * Setters write to the current transaction, while readers search from the innermost outwards and
 * fall back to a default. Ending a transaction, by commit or commitImplicit, takes it off the
 * stack and seals its completion.
 */
#include "platform/ui/animation/Transaction.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/animation/AnimationCompletion.h"
#include "platform/ui/animation/AnimationContext.h"

namespace pf::ui {
namespace {

using OpenTransaction = AnimationContext::OpenTransaction;

// The innermost value a transaction set, else `fallback`.
template <class T, class Member>
T lookup(Member member, T fallback) {
    // Checked before the context is touched, as the stack belongs to the main thread.
    if (!RunLoop::isMainThread()) return fallback;
    const std::vector<OpenTransaction>& open = AnimationContext::main().transactions();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        // An unset member is an empty optional, so a value set to zero or false still counts as
        // set.
        if (const auto& value = (*it).*member) return *value;
    }
    return fallback;
}

void end(std::vector<OpenTransaction>::iterator at) {
    std::vector<OpenTransaction>& open = AnimationContext::main().transactions();
    // Copied out because the erase destroys the entry `at` points to.
    const std::shared_ptr<AnimationCompletion> completion = at->completion;
    open.erase(at);
    if (completion) completion->seal();
}

}  // namespace

void Transaction::begin() {
    if (!RunLoop::isMainThread()) return;
    AnimationContext::main().transactions().push_back({});
}

void Transaction::commit() {
    if (!RunLoop::isMainThread()) return;
    std::vector<OpenTransaction>& open = AnimationContext::main().transactions();
    const auto explicitOne = std::find_if(open.rbegin(), open.rend(), [](const auto& t) { return !t.implicit; });
    if (explicitOne == open.rend()) {
        Log::write("transaction: commit without a matching begin");
        return;
    }
    // A reverse iterator's base lies one element further on, so stepping once more makes base()
    // point at the element found. With the match at index 1 of two, its own base would be the end,
    // and the next one's base is index 1.
    end(std::next(explicitOne).base());
}

void Transaction::commitImplicit() {
    std::vector<OpenTransaction>& open = AnimationContext::main().transactions();
    const auto implicitOne = std::find_if(open.begin(), open.end(), [](const auto& t) { return t.implicit; });
    // A turn in which no implicit transaction was opened ends nothing.
    if (implicitOne != open.end()) end(implicitOne);
}

double Transaction::animationDuration() { return lookup(&OpenTransaction::duration, kDefaultDuration); }

void Transaction::setAnimationDuration(double seconds) {
    if (!RunLoop::isMainThread() || !std::isfinite(seconds)) return;
    // Negative durations become 0, for which ImplicitAnimationAction makes no animation.
    AnimationContext::main().currentTransaction().duration = std::max(seconds, 0.0);
}

TimingFunction Transaction::animationTimingFunction() {
    return lookup(&OpenTransaction::timingFunction, TimingFunction::standard());
}

void Transaction::setAnimationTimingFunction(const TimingFunction& function) {
    if (!RunLoop::isMainThread()) return;
    AnimationContext::main().currentTransaction().timingFunction = function;
}

bool Transaction::disableActions() { return lookup(&OpenTransaction::disableActions, false); }

void Transaction::setDisableActions(bool disable) {
    if (!RunLoop::isMainThread()) return;
    AnimationContext::main().currentTransaction().disableActions = disable;
}

void Transaction::setCompletionBlock(std::function<void()> completion) {
    if (!RunLoop::isMainThread()) return;
    OpenTransaction& transaction = AnimationContext::main().currentTransaction();
    // A block set again replaces the earlier one for the animations still to come.
    if (transaction.completion) transaction.completion->seal();
    // The finished flag is dropped, so the block runs the same way for animations cut short. An
    // empty block is accepted and does nothing when its turn comes.
    transaction.completion = std::make_shared<AnimationCompletion>([completion = std::move(completion)](bool) {
        if (completion) completion();
    });
}

}  // namespace pf::ui
