#pragma once

#include <functional>
#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace tools {

// The feed server's routes for featured content, news and the legacy picture lists, below the
// service path (such as "/veltrano"); everything is made for the environment's "now".
//
//   GET getFeaturedContent.php?langCode=<locale>&binaryOutput=1   the featured configuration as a
//       binary property list (XML without binaryOutput=1); its news entry links to NewsFeed.php;
//       with a clock skew set, "currenttime" is a date and the answer expires at once
//   GET NewsFeed.php                                               the RSS news feed, "Expires" in 15 min
//   GET newsPicture/<name>.png                                     a picture the feed or configuration names
//   GET imageFeed.php?country=<id>[&lon=&lat=][&numImg=][&numProgImg=][&showPrecRadar=1]
//                                                                  the picture list of a country
//   GET player/<kind>/<area>_<yyyyMMddHHmm>.png                    one picture of such a list
//
// A parameter it cannot read is answered 400 with a one-line reason.
class AddOnFeedRoutes {
public:
    static constexpr const char* kFeaturedContentPath = "/getFeaturedContent.php";
    static constexpr const char* kNewsFeedPath = "/NewsFeed.php";
    static constexpr const char* kNewsPicturePath = "/newsPicture";
    static constexpr const char* kPictureListPath = "/imageFeed.php";
    static constexpr const char* kPicturePath = "/player";

    AddOnFeedRoutes() = delete;
    // The clock skew the featured configuration states, asked at each request.
    using ClockSkew = std::function<std::optional<double>()>;

    // Adds the routes below `servicePath` (such as "/veltrano").
    static void install(httplib::Server& server, const std::string& servicePath, ClockSkew clockSkew = {});
};

}  // namespace tools
