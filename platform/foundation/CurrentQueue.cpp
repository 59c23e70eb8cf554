/*
 * Links the scopes of each thread into a list through the scope objects themselves, so they must
 * end in reverse order of their start, on the thread that made them.
 */
#include "platform/foundation/CurrentQueue.h"

namespace pf {

namespace {

// Innermost scope of the calling thread.
thread_local const CurrentQueue* innermost = nullptr;

}  // namespace

CurrentQueue::CurrentQueue(const void* queue) : queue_(queue), outer_(innermost) { innermost = this; }

CurrentQueue::~CurrentQueue() { innermost = outer_; }

bool CurrentQueue::contains(const void* queue) {
    for (const CurrentQueue* scope = innermost; scope; scope = scope->outer_) {
        if (scope->queue_ == queue) return true;
    }
    return false;
}

}  // namespace pf
