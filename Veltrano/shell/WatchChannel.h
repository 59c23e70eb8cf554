#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Value.h"

namespace app {

class DataStore;

// The delegate side of the watch channel: the watch's three requests and the location it hands
// over. The channel calls on its own queue; every answer is built on the main queue, where the
// store lives, and malformed messages get the empty reply or none, with a log line.
class WatchChannel {
public:
    using Reply = std::function<void(pf::Dictionary)>;
    using StoreProvider = std::function<std::shared_ptr<DataStore>()>;

    static constexpr double kDefaultMapSide = 156;
    static constexpr double kMaximumMapSide = 512;

    WatchChannel() = delete;

    static void didReceiveMessage(StoreProvider store, const pf::Dictionary& message, Reply reply);
    static void didReceiveUserInfo(StoreProvider store, const pf::Dictionary& userInfo);

    // Answers built on the main thread.
    static pf::Dictionary favoritesReply(DataStore& store);
    static pf::Dictionary currentLocationReply(DataStore& store);
};

}  // namespace app
