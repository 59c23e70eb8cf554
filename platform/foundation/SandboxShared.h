#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/WorkerPool.h"

namespace pf {

// The one instance of T that belongs to the current sandbox, made by `make` on first use. The
// stand-ins of device services keep their state (the device's answers, a simulated peer, a
// service's configuration) this way, as the user defaults do by file: a test's fresh sandbox
// starts from a fresh device, and no test resets a global. Instances live as long as the process.
template <class T>
std::shared_ptr<T> sandboxShared(const std::function<std::shared_ptr<T>()>& make) {
    // The foundation's singletons that instances lean on (the run loop of their timers, the
    // notification centre, the queues) are made first, so that they outlive the instances at exit.
    [[maybe_unused]] static const bool foundationFirst = [] {
        WorkerPool::shared();
        DispatchQueue::main();
        DispatchQueue::global();
        OperationQueue::mainQueue();
        return true;
    }();
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::shared_ptr<T>> instances;
    const std::filesystem::path sandbox = Environment::current().sandboxRoot();
    std::lock_guard lock(mutex);
    std::shared_ptr<T>& instance = instances[sandbox];
    if (!instance) instance = make();
    return instance;
}

}  // namespace pf
