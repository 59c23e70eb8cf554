#include "platform/ui/animation/AnimationContext.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/animation/AnimationCompletion.h"
#include "platform/ui/animation/Transaction.h"

namespace pf::ui {
namespace {

// Set by the main context's end alone; read on the main thread.
bool mainGone = false;

}  // namespace

AnimationContext::~AnimationContext() { mainGone = true; }

bool AnimationContext::mainExists() { return !mainGone; }

AnimationContext& AnimationContext::main() {
    static AnimationContext& context = [] () -> AnimationContext& {
        // The loop is made first, so that it outlives the scheduler's timer at exit.
        RunLoop::main();
        static AnimationContext made;
        return made;
    }();
    return context;
}

AnimationContext::BlockScope::BlockScope(Block block) { main().blocks_.push_back(std::move(block)); }

AnimationContext::BlockScope::~BlockScope() { main().blocks_.pop_back(); }

AnimationContext::OpenTransaction& AnimationContext::currentTransaction() {
    if (transactions_.empty()) {
        transactions_.push_back({.implicit = true});
        RunLoop::main().post([] { Transaction::commitImplicit(); });
    }
    return transactions_.back();
}

void AnimationContext::joinTransactions(Animation& animation) const {
    for (const OpenTransaction& transaction : transactions_) {
        if (transaction.completion) animation.addCompletion(transaction.completion);
    }
}

}  // namespace pf::ui
