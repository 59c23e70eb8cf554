#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/foundation/Object.h"

namespace vbase {

// An operation of blocks for a weather download, naming the location it stands for. The
// framework offers it to hosts that queue their own download work; the service's downloads
// run as URL session tasks instead.
class WeatherDownloadBlockOperation : public pf::Object,
                                      public std::enable_shared_from_this<WeatherDownloadBlockOperation> {
public:
    using Block = std::function<void()>;

    static std::shared_ptr<WeatherDownloadBlockOperation> blockOperationWithBlock(Block block);

    // Adds a block to run, after those added before; none once the operation has run.
    void addExecutionBlock(Block block);
    // Runs the blocks in the order they were added, once: a second call runs nothing.
    void start();
    // The operation for pf::OperationQueue::addOperation; it keeps this object until it has run.
    std::function<void()> asOperation();

    // The location of the download, copied in and out under a lock, so any thread may read it
    // while another sets it.
    std::optional<Number> uid() const;
    void setUid(std::optional<Number> uid);

private:
    mutable std::mutex mutex_;
    std::vector<Block> blocks_;
    bool started_ = false;
    std::optional<Number> uid_;
};

}  // namespace vbase
