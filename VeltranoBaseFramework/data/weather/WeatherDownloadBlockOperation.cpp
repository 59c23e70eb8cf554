/*
 * Holds a list of blocks that runs once, on the thread that calls `start`. Adding and starting
 * share one lock, so a block is either in the list that runs or dropped.
 */
#include "VeltranoBaseFramework/data/weather/WeatherDownloadBlockOperation.h"

#include <utility>

namespace vbase {

std::shared_ptr<WeatherDownloadBlockOperation> WeatherDownloadBlockOperation::blockOperationWithBlock(Block block) {
    auto operation = std::make_shared<WeatherDownloadBlockOperation>();
    operation->addExecutionBlock(std::move(block));
    return operation;
}

void WeatherDownloadBlockOperation::addExecutionBlock(Block block) {
    std::lock_guard lock(mutex_);
    // An empty block is dropped too, since calling an empty `std::function` raises.
    if (block && !started_) blocks_.push_back(std::move(block));
}

// The blocks run outside the lock, so a block may read or set the uid.
void WeatherDownloadBlockOperation::start() {
    std::vector<Block> blocks;
    {
        std::lock_guard lock(mutex_);
        if (started_) return;
        started_ = true;
        blocks.swap(blocks_);
    }
    for (const Block& block : blocks) block();
}

std::function<void()> WeatherDownloadBlockOperation::asOperation() {
    // `shared_from_this` needs an object already owned by a `shared_ptr`, as
    // `blockOperationWithBlock` makes it.
    return [self = shared_from_this()] { self->start(); };
}

std::optional<Number> WeatherDownloadBlockOperation::uid() const {
    std::lock_guard lock(mutex_);
    return uid_;
}

void WeatherDownloadBlockOperation::setUid(std::optional<Number> uid) {
    std::lock_guard lock(mutex_);
    uid_ = std::move(uid);
}

}  // namespace vbase
