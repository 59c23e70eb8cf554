/*
 * Supplies the factories that wrap the main-queue and immediate schedulers in an AnyScheduler, and
 * the members those two leave out of their headers.
 */
#include "platform/reactive/AnyScheduler.h"
#include "platform/reactive/ImmediateScheduler.h"
#include "platform/reactive/MainQueueScheduler.h"

#include "platform/foundation/DispatchQueue.h"

namespace pf {

AnyScheduler AnyScheduler::main() { return AnyScheduler(std::make_shared<MainQueueScheduler>()); }

AnyScheduler AnyScheduler::immediate() { return AnyScheduler(std::make_shared<ImmediateScheduler>()); }

void MainQueueScheduler::schedule(std::function<void()> work) { DispatchQueue::main().async(std::move(work)); }

void MainQueueScheduler::schedule(double afterSeconds, std::function<void()> work) {
    DispatchQueue::main().after(afterSeconds, std::move(work));
}

Date MainQueueScheduler::now() const { return Date::now(); }

// Reads the real clock: work scheduled with a delay of 5 seconds runs at once and does not see the
// time 5 seconds later.
Date ImmediateScheduler::now() const { return Date::now(); }

}  // namespace pf
