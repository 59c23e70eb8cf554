#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/graphics/Size.h"

namespace app {

class DataStore;
struct MapParameterImage;
class WeatherMapTileLoader;

// The delegate side of the watch channel: the watch's three requests and the location it hands
// over. The channel calls on its own queue; every answer is built on the main queue, where the
// store lives, and malformed messages get the empty reply or none, with a log line.
class WatchChannel {
public:
    using Reply = std::function<void(pf::Dictionary)>;
    using StoreProvider = std::function<std::shared_ptr<DataStore>()>;

    static constexpr double kDefaultMapSide = 156;
    static constexpr double kMaximumMapSide = 512;
    static constexpr int kMapJPEGQuality = 60;

    WatchChannel() = delete;

    static void didReceiveMessage(StoreProvider store, std::shared_ptr<WeatherMapTileLoader> loader,
                                  const pf::Dictionary& message, Reply reply);
    static void didReceiveUserInfo(StoreProvider store, const pf::Dictionary& userInfo);

    // Answers built on the main thread.
    static pf::Dictionary favoritesReply(DataStore& store);
    static pf::Dictionary currentLocationReply(DataStore& store);
    // Asks the loader for the picture and replies from its queue; the empty reply for a place
    // off the globe, a size beyond 512 points a side, no loader or no complete picture.
    static void mapReply(const std::shared_ptr<WeatherMapTileLoader>& loader, const pf::Dictionary& message,
                         Reply reply);
    static pf::Dictionary mapReplyFor(const MapParameterImage* picture);

    // The size text "{width, height}"; zero for text of another form.
    static pf::Size sizeFromString(const std::string& text);
    // The side the watch asked for, 156 x 156 for none; none for a size no picture can have.
    static std::optional<pf::Size> requestedMapSize(const pf::Dictionary& message);
    // "Radar" or "Satellite" for those layers, else the layer's own name.
    static std::optional<std::string> layerDisplayName(const MapParameterImage& picture);
};

}  // namespace app
