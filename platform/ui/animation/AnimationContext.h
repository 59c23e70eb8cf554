#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/animation/AnimationOptions.h"
#include "platform/ui/animation/AnimationScheduler.h"
#include "platform/ui/animation/TimingFunction.h"

namespace pf::ui {

class Animation;
class AnimationCompletion;
class KeyframeRecorder;

// What the main thread's animation calls have open: view animation blocks, innermost last, and
// layer transactions, and the scheduler that ends animations. Main thread only.
class AnimationContext {
public:
    // One open view animation block.
    struct Block {
        // False: changes inside apply at once (no animation, or a transition's own changes).
        bool animated = false;
        double duration = 0;
        double delay = 0;
        AnimationOptions options{};
        // A spring block's damping ratio and initial velocity.
        std::optional<double> dampingRatio{};
        double velocity = 0;
        // None when the block has no completion handler.
        std::shared_ptr<AnimationCompletion> completion{};
        // Set in a keyframe block: changes are collected, not animated one by one.
        KeyframeRecorder* keyframes = nullptr;
    };

    // One open transaction; unset values come from the transactions around it.
    struct OpenTransaction {
        bool implicit = false;
        std::optional<double> duration{};
        std::optional<TimingFunction> timingFunction{};
        std::optional<bool> disableActions{};
        std::shared_ptr<AnimationCompletion> completion{};
    };

    // Keeps a block open while it lives.
    class BlockScope {
    public:
        explicit BlockScope(Block block);
        ~BlockScope();
        BlockScope(const BlockScope&) = delete;
        BlockScope& operator=(const BlockScope&) = delete;
    };

    static AnimationContext& main();
    // False once the main context is gone at exit: layers that outlive it still stop their animations.
    static bool mainExists();

    // Null outside blocks.
    const Block* currentBlock() const { return blocks_.empty() ? nullptr : &blocks_.back(); }
    bool animationsEnabled() const { return animationsEnabled_; }
    void setAnimationsEnabled(bool enabled) { animationsEnabled_ = enabled; }

    std::vector<OpenTransaction>& transactions() { return transactions_; }
    // The innermost open transaction, an implicit one (committed at the end of this turn of the
    // main loop) when none is.
    OpenTransaction& currentTransaction();
    // An animation added now joins the completions of the open transactions.
    void joinTransactions(Animation& animation) const;
    AnimationScheduler& scheduler() { return scheduler_; }

    ~AnimationContext();
    AnimationContext(const AnimationContext&) = delete;
    AnimationContext& operator=(const AnimationContext&) = delete;

private:
    AnimationContext() = default;

    std::vector<Block> blocks_;
    std::vector<OpenTransaction> transactions_;
    bool animationsEnabled_ = true;
    AnimationScheduler scheduler_;
};

}  // namespace pf::ui
