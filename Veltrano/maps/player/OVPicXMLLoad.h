#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Veltrano/shell/neighbours/ShellNeighbours.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace pf {
class URLSession;
}
namespace vbase {
class LocationResult;
}

namespace app {

class OVApplicationDelegate;

// One request of the picture-list feed: the pictures of one type (or, without a type, of every
// type) for the country of a location. It keeps itself alive through its transfer and is listed
// in the application's `downloadOperations` while the transfer runs, so that a second request of
// the same key starts nothing. A complete answer is parsed on the application's parse queue,
// written to the mapping database and announced with "pictureConfigUpdated"; a failed one is
// only logged and posts "noConnectionPlayer". Started on the main thread.
class OVPicXMLLoad : public pf::Object, public PictureListDownload, public std::enable_shared_from_this<OVPicXMLLoad> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kFeedPath = "/veltrano/imageFeed.php?country=";
    static constexpr int kObservedPictures = 40;
    static constexpr const char* kNumProgImgKey = "numProgImg";

    // What every request needs of its surroundings: the application's register of running
    // requests and its parse queue, the feed's host (https; http only to 127.0.0.1) and the
    // session the transfers go through (the process's shared one unless given).
    struct Setup {
        std::weak_ptr<OVApplicationDelegate> application;
        std::string host;
        std::shared_ptr<pf::URLSession> session{};
    };

    // Starts the request unless one of the same key runs; the caller keeps nothing.
    static void loadWithObject(const vbase::LocationResult& location, const std::optional<std::string>& type,
                               const Setup& setup);
    // The feed's address for the location and type, in the feed's order of parameters; none for
    // a host that is not https (or http to 127.0.0.1).
    static std::optional<std::string> addressForLocation(const vbase::LocationResult& location,
                                                         const std::optional<std::string>& type,
                                                         const std::string& host);
    static bool isAcceptableHost(const std::string& host);

    OVPicXMLLoad(Key, const vbase::LocationResult& location, std::optional<std::string> type, Setup setup);

    // Equal to a loader of the same type and country; loaders without a type never are.
    bool isEqual(const OVPicXMLLoad& other) const;
    // Equal to the text of its request key.
    bool isEqual(const std::string& key) const override;
    std::string requestKey() const;
    std::string description() const override { return requestKey(); }

    std::int64_t countryId() const { return countryId_; }
    const std::shared_ptr<vbase::LocationResult>& cityObject() const { return cityObject_; }
    const std::optional<std::string>& myType() const { return myType_; }

private:
    // False when a request of the same key runs.
    bool enlist(OVApplicationDelegate& application);
    void start(OVApplicationDelegate& application);
    void transferEnded(pf::Data data, bool succeeded);

    std::int64_t countryId_;
    std::shared_ptr<vbase::LocationResult> cityObject_;
    std::optional<std::string> myType_;
    Setup setup_;
};

}  // namespace app
