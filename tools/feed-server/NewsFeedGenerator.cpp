#include "tools/feed-server/NewsFeedGenerator.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "tools/feed-server/FeedXMLWriter.h"

namespace tools {

namespace {

constexpr double kHour = 3600;
// Hours between two items.
constexpr int kItemSpacing = 3;

struct Story {
    const char* title;
    const char* description;
};

constexpr std::array<Story, 8> kStories = {{
    {"Storm front reaches the coast", "Gusts of up to 100 km/h are expected along the coast tonight."},
    {"Spring warmth in the south", "Temperatures climb above 20 \xC2\xB0""C for the first time this year."},
    {"Heavy rain in the mountains", "Up to 60 l/m\xC2\xB2 of rain may fall by tomorrow morning."},
    {"Fog slows morning traffic", "Dense fog keeps visibility below 100 m in the valleys."},
    {"Thunderstorms with hail", "Isolated thunderstorms may bring hail and heavy downpours."},
    {"Night frost returns", "Clear skies let temperatures drop below freezing overnight."},
    {"Saharan dust colours the sky", "A layer of dust turns the sunset red and dims the sunshine."},
    {"Dry spell ends at the weekend", "A low brings the first widespread rain in three weeks."},
}};

bool isGerman(const std::string& language) { return language.starts_with("de"); }

pf::Value entry(const char* type, const std::string& title, const std::string& description, const std::string& link,
                pf::Date published) {
    return pf::Dictionary{{"type", type},         {"title", title}, {"description", description},
                          {"link", link},         {"imagelink", ""}, {"pubDate", published}};
}

}  // namespace

pf::Value NewsFeedGenerator::featuredConfiguration(const std::string& language, const std::string& newsFeedURL,
                                                   pf::Date now, std::optional<double> clockSkew) {
    const bool german = isGerman(language);
    const pf::Array news = {entry("feed", german ? "Wetternachrichten" : "Weather news",
                                  german ? "Aktuelles vom Wetter" : "The latest from the weather desk", newsFeedURL,
                                  now)};
    const pf::Array videos = {entry("video", german ? "Wetter-Video" : "Weather video",
                                    german ? "Die Vorhersage im Video" : "The forecast on video",
                                    "https://media.veltrano.example/forecast.mp4", now)};
    const pf::Array pages = {entry("web", german ? "Impressum" : "Imprint", "", "https://www.veltrano.example/imprint",
                                   now)};
    pf::Array sections = {
        pf::Dictionary{{"title", german ? "Nachrichten" : "News"}, {"Feeds", news}},
        pf::Dictionary{{"title", german ? "Videos" : "Videos"}, {"Feeds", videos}},
        pf::Dictionary{{"title", german ? "Service" : "Service"}, {"Feeds", pages}},
    };
    const pf::Value currentTime = clockSkew
                                      ? pf::Value(now.dateByAddingTimeInterval(*clockSkew))
                                      : pf::Value(static_cast<std::int64_t>(std::floor(now.timeIntervalSince1970())));
    return pf::Dictionary{{"currenttime", currentTime}, {"Sections", std::move(sections)}};
}

std::vector<NewsFeedGenerator::Item> NewsFeedGenerator::items(pf::Date now) {
    const auto hour = static_cast<std::int64_t>(std::floor(now.timeIntervalSince1970() / kHour));
    const std::int64_t newest = hour - hour % kItemSpacing;
    std::vector<Item> items;
    for (int i = 0; i < kItemCount; ++i) {
        const std::int64_t published = newest - i * kItemSpacing;
        const Story& story = kStories[static_cast<std::size_t>(published / kItemSpacing) % kStories.size()];
        const std::string id = std::to_string(published);
        items.push_back(Item{story.title, story.description, "https://news.veltrano.example/story/" + id,
                             "https://news.veltrano.example/story/" + id + "#guid",
                             pf::Date(static_cast<double>(published) * kHour)});
    }
    return items;
}

std::string NewsFeedGenerator::rssDocument(const std::string& feedURL, pf::Date now) {
    FeedXMLWriter out;
    out.startElement("rss", {{"version", "2.0"}, {"xmlns:media", "http://search.yahoo.com/mrss/"}});
    out.startElement("channel");
    out.textElement("title", "Veltrano weather news");
    out.textElement("link", feedURL);
    out.textElement("description", "News from the weather desk");
    for (const Item& item : items(now)) {
        out.startElement("item");
        out.textElement("title", item.title);
        out.textElement("description", item.description);
        out.textElement("link", item.link);
        out.textElement("guid", item.guid);
        out.textElement("pubDate", mailDate(item.published));
        out.endElement();
    }
    return out.finish();
}

std::string NewsFeedGenerator::mailDate(pf::Date date) {
    pf::DateFormatter formatter;
    formatter.setLocale(pf::Locale("en_US_POSIX"));
    formatter.setTimeZone(pf::TimeZone::utc());
    formatter.setDateFormat("EEE, dd MMM yyyy HH:mm:ss ZZ");
    return formatter.stringFromDate(date);
}

}  // namespace tools
