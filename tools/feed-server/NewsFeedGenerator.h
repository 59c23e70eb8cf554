#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace tools {

// Makes the editorial feeds: the featured-content configuration of a language (sections of
// entries: the news feed of this server beside a web page, a video, and a last section with the
// imprint; "currenttime" is the server's clock) and the RSS news feed, whose items were published
// over the last hours before "now". With a picture address (this server's news pictures) the
// entries name pictures ("imagelink") and every item but the oldest a "media:thumbnail".
class NewsFeedGenerator {
public:
    static constexpr int kItemCount = 6;
    // Seconds the news feed answer stays fresh ("Expires").
    static constexpr double kFeedLifetime = 900;

    struct Item {
        std::string title;
        std::string description;
        std::string link;
        std::string guid;
        pf::Date published;
    };

    NewsFeedGenerator() = delete;

    // `newsFeedURL` is the address of this server's news feed. "currenttime" is the server's clock
    // in whole seconds since 1970; with `clockSkew` (seconds) it is that much off and sent as a date,
    // which is the form the device clock check reads.
    static pf::Value featuredConfiguration(const std::string& language, const std::string& newsFeedURL,
                                           pf::Date now, std::optional<double> clockSkew = std::nullopt,
                                           const std::string& picturesURL = {});
    // The items of the news feed, newest first.
    static std::vector<Item> items(pf::Date now);
    static std::string rssDocument(const std::string& feedURL, pf::Date now, const std::string& picturesURL = {});
    // The PNG of a news picture by name (letters, digits and "-"); the same name gives the same bytes.
    static pf::Data picture(const std::string& name);
    // "Tue, 01 Mar 2016 13:00:00 +0000"
    static std::string mailDate(pf::Date date);
};

}  // namespace tools
