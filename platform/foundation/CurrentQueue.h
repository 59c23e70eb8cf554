#pragma once

namespace pf {

// Marks, for the calling thread, that it runs work of a queue until the scope ends. Scopes nest
// (a queue's work may run another queue's work inline), so a queue counts as current while it
// is anywhere in the calling thread's chain.
class CurrentQueue {
public:
    explicit CurrentQueue(const void* queue);
    ~CurrentQueue();
    CurrentQueue(const CurrentQueue&) = delete;
    CurrentQueue& operator=(const CurrentQueue&) = delete;

    static bool contains(const void* queue);

private:
    const void* queue_;
    const CurrentQueue* outer_;
};

}  // namespace pf
