/*
 * Builds the editorial feeds from the time it is handed, reading no clock and keeping no state
 * between calls. `items` derives the stories from that time and `rssDocument` writes them out as
 * XML, while `featuredConfiguration` assembles a separate tree of sections and entries. Both name
 * pictures by addresses from `pictureOf`, and `picture` draws one from its bare name.
 */
#include "tools/feed-server/NewsFeedGenerator.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "tools/feed-server/FeedXMLWriter.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"
#include "tools/feed-server/PictureFileGenerator.h"

namespace tools {

namespace {

constexpr double kHour = 3600;
// Hours between two items.
constexpr int kItemSpacing = 3;

struct Story {
    const char* title;
    const char* description;
};

// The string with the degree sign is split because a hex escape takes in all hex digits that
// follow, and the C of °C is one. Eight stories outnumber the six items of a feed, so no story
// appears twice in it.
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

// Goes by the prefix, so "de-AT" counts as German; other languages get the English texts.
bool isGerman(const std::string& language) { return language.starts_with("de"); }

// An entry carries the same six keys in any case: without a picture "imagelink" is present but
// empty.
pf::Value entry(const char* type, const std::string& title, const std::string& description, const std::string& link,
                pf::Date published, const std::string& picture = {}) {
    return pf::Dictionary{{"type", type},         {"title", title},       {"description", description},
                          {"link", link},         {"imagelink", picture}, {"pubDate", published}};
}

std::string pictureOf(const std::string& picturesURL, const std::string& name) {
    return picturesURL.empty() ? std::string() : picturesURL + "/" + name + ".png";
}

}  // namespace

pf::Value NewsFeedGenerator::featuredConfiguration(const std::string& language, const std::string& newsFeedURL,
                                                   pf::Date now, std::optional<double> clockSkew,
                                                   const std::string& picturesURL) {
    const bool german = isGerman(language);
    const pf::Array news = {entry("feed", german ? "Wetternachrichten" : "Weather news",
                                  german ? "Aktuelles vom Wetter" : "The latest from the weather desk", newsFeedURL,
                                  now, pictureOf(picturesURL, "news")),
                            entry("web", german ? "Wetterschule" : "Weather school",
                                  german ? "Wie Wolken entstehen" : "How clouds form",
                                  "https://www.veltrano.example/school", now, pictureOf(picturesURL, "school"))};
    const pf::Array videos = {entry("video", german ? "Wetter-Video" : "Weather video",
                                    german ? "Die Vorhersage im Video" : "The forecast on video",
                                    "https://media.veltrano.example/forecast.mp4", now, pictureOf(picturesURL, "video"))};
    const pf::Array pages = {entry("web", german ? "Impressum" : "Imprint", "", "https://www.veltrano.example/imprint",
                                   now)};
    pf::Array sections = {
        pf::Dictionary{{"title", german ? "Nachrichten" : "News"}, {"Feeds", news}},
        pf::Dictionary{{"title", german ? "Videos" : "Videos"}, {"Feeds", videos}},
        pf::Dictionary{{"title", german ? "Service" : "Service"}, {"Feeds", pages}},
    };
    // What counts is whether a skew was given, not its size: a skew of 0 still sends a date.
    // Without one the fraction of a second is dropped and an integer goes out.
    const pf::Value currentTime = clockSkew
                                      ? pf::Value(now.dateByAddingTimeInterval(*clockSkew))
                                      : pf::Value(static_cast<std::int64_t>(std::floor(now.timeIntervalSince1970())));
    return pf::Dictionary{{"currenttime", currentTime}, {"Sections", std::move(sections)}};
}

std::vector<NewsFeedGenerator::Item> NewsFeedGenerator::items(pf::Date now) {
    const auto hour = static_cast<std::int64_t>(std::floor(now.timeIntervalSince1970() / kHour));
    // Rounds down to a multiple of three hours, so the items change only at those marks. At 13:00
    // UTC on 1 March 2016 the hour is 404677, the remainder 1, and the newest item dates from
    // 404676, which is 12:00.
    const std::int64_t newest = hour - hour % kItemSpacing;
    std::vector<Item> items;
    for (int i = 0; i < kItemCount; ++i) {
        const std::int64_t published = newest - i * kItemSpacing;
        // Story, id and link follow from the hour of publication, not from the place in the list,
        // so an item stays the same while newer ones push it down. Hour 404676 gives 404676 / 3 =
        // 134892, and 134892 % 8 = 4 picks the thunderstorm story.
        const Story& story = kStories[static_cast<std::size_t>(published / kItemSpacing) % kStories.size()];
        const std::string id = std::to_string(published);
        items.push_back(Item{story.title, story.description, "https://news.veltrano.example/story/" + id,
                             "https://news.veltrano.example/story/" + id + "#guid",
                             pf::Date(static_cast<double>(published) * kHour)});
    }
    return items;
}

std::string NewsFeedGenerator::rssDocument(const std::string& feedURL, pf::Date now, const std::string& picturesURL) {
    FeedXMLWriter out;
    // The media prefix has to be declared for the `media:thumbnail` elements further down.
    out.startElement("rss", {{"version", "2.0"}, {"xmlns:media", "http://search.yahoo.com/mrss/"}});
    out.startElement("channel");
    out.textElement("title", "Veltrano weather news");
    out.textElement("link", feedURL);
    out.textElement("description", "News from the weather desk");
    const std::vector<Item> all = items(now);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Item& item = all[i];
        out.startElement("item");
        out.textElement("title", item.title);
        out.textElement("description", item.description);
        out.textElement("link", item.link);
        out.textElement("guid", item.guid);
        out.textElement("pubDate", mailDate(item.published));
        // The oldest item comes without a picture.
        if (!picturesURL.empty() && i + 1 < all.size()) {
            // Numbered by place in the feed: the first four items get story-0 to story-3, the
            // fifth story-0 again.
            out.emptyElement("media:thumbnail",
                             {{"url", pictureOf(picturesURL, "story-" + std::to_string(i % 4))}});
        }
        out.endElement();
    }
    return out.finish();
}

pf::Data NewsFeedGenerator::picture(const std::string& name) {
    constexpr const char* kKinds[] = {"radar", "progradar", "precradar", "satellit"};
    // One hash of the name chooses the kind, the time of day and the strength of the sky's colour,
    // so nothing random enters.
    std::size_t hash = 0;
    for (char c : name) hash = hash * 31 + static_cast<unsigned char>(c);
    // The echo over a sky of its own, so that the picture is opaque like a photograph.
    const auto echo = pf::Image::decode(PictureFileGenerator::png(kKinds[hash % 4], name, pf::Date(static_cast<double>(hash % 86400))));
    const double side = PictureFileGenerator::kSize;
    const auto picture = pf::ImageRenderer({side, side * 0.75}, 1, true).image([&](pf::GraphicsContext& context) {
        context.setFillColor(pf::Color::colorWithHue(0.58, 0.25 + 0.1 * static_cast<double>(hash % 3), 0.95));
        context.fillRect({0, 0, side, side * 0.75});
        // The echo is a square on a canvas three quarters as high, so it overhangs by a quarter of
        // the side; starting an eighth above the top centres it. If decoding gave no image, the
        // plain sky remains.
        if (echo) context.drawImageInRect(*echo, {0, -side * 0.125, side, side});
    });
    // A failed drawing or encoding gives empty data.
    return picture ? picture->pngData().value_or(pf::Data{}) : pf::Data{};
}

std::string NewsFeedGenerator::mailDate(pf::Date date) {
    pf::DateFormatter formatter;
    // The fixed locale and zone keep machine settings out: a feed's dates need English day and
    // month names, and UTC gives the offset +0000.
    formatter.setLocale(pf::Locale("en_US_POSIX"));
    formatter.setTimeZone(pf::TimeZone::utc());
    formatter.setDateFormat("EEE, dd MMM yyyy HH:mm:ss ZZ");
    return formatter.stringFromDate(date);
}

}  // namespace tools
