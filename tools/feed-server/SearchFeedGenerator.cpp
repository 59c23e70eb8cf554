/*
 * Finds gazetteer places by name, position or identifier and writes them as XML, or the nearest
 * one as a line of JSON. The three searches return pointers into the gazetteer's table, which
 * document() takes in the order given and cuts to its limit. Name search compares folded text on
 * both sides. The folded names and the province numbers are built on first use and kept for the
 * life of the process, while the transliterator is kept per thread.
 */
#include "tools/feed-server/SearchFeedGenerator.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

#include "tools/feed-server/FeedXMLWriter.h"
#include "tools/feed-server/GreatCircle.h"

namespace tools {

namespace {

struct CountryNumber {
    std::string_view code;
    int number;
};

// Numbers are not unique: US and CA are both 1, RU and KZ both 7, so a number cannot be turned
// back into one country. The order of entries is free, as the lookup walks the whole table.
constexpr std::array kCountryNumbers = std::to_array<CountryNumber>({
    {"AD", 376}, {"AE", 971}, {"AL", 355}, {"AM", 374}, {"AQ", 672}, {"AR", 54},  {"AT", 43},  {"AU", 61},
    {"AZ", 994}, {"BA", 387}, {"BD", 880}, {"BE", 32},  {"BG", 359}, {"BR", 55},  {"BY", 375}, {"CA", 1},
    {"CD", 243}, {"CH", 41},  {"CL", 56},  {"CN", 86},  {"CO", 57},  {"CU", 53},  {"CY", 357}, {"CZ", 420},
    {"DE", 49},  {"DK", 45},  {"DZ", 213}, {"EC", 593}, {"EE", 372}, {"EG", 20},  {"ES", 34},  {"ET", 251},
    {"FI", 358}, {"FJ", 679}, {"FR", 33},  {"GB", 44},  {"GE", 995}, {"GH", 233}, {"GL", 299}, {"GR", 30},
    {"HK", 852}, {"HR", 385}, {"HU", 36},  {"ID", 62},  {"IE", 353}, {"IL", 972}, {"IN", 91},  {"IR", 98},
    {"IS", 354}, {"IT", 39},  {"JO", 962}, {"JP", 81},  {"KE", 254}, {"KR", 82},  {"KZ", 7},   {"LB", 961},
    {"LI", 423}, {"LK", 94},  {"LT", 370}, {"LU", 352}, {"LV", 371}, {"MA", 212}, {"MC", 377}, {"MD", 373},
    {"ME", 382}, {"MG", 261}, {"MK", 389}, {"MN", 976}, {"MT", 356}, {"MV", 960}, {"MX", 52},  {"MY", 60},
    {"NA", 264}, {"NC", 687}, {"NG", 234}, {"NL", 31},  {"NO", 47},  {"NP", 977}, {"NZ", 64},  {"PE", 51},
    {"PF", 689}, {"PH", 63},  {"PK", 92},  {"PL", 48},  {"PT", 351}, {"QA", 974}, {"RO", 40},  {"RS", 381},
    {"RU", 7},   {"SA", 966}, {"SE", 46},  {"SG", 65},  {"SI", 386}, {"SK", 421}, {"SN", 221}, {"TH", 66},
    {"TN", 216}, {"TO", 676}, {"TR", 90},  {"TW", 886}, {"TZ", 255}, {"UA", 380}, {"US", 1},   {"UZ", 998},
    {"VE", 58},  {"VN", 84},  {"WS", 685}, {"ZA", 27},
});

// Latin letters without accents, lower case: what a user types is compared with what the place writes.
// Making the transliterator compiles its rules, which costs far more than one name; a transliterator
// is not to be shared between threads, so each server thread keeps its own.
icu::Transliterator* folding() {
    thread_local const std::unique_ptr<icu::Transliterator> fold = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Any-Latin; Latin-ASCII; Lower", UTRANS_FORWARD, status));
        // A failure is kept as null as well, so this thread does not try again and folded() falls
        // back to plain lower case.
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return fold.get();
}

// Search terms and place names must both pass through here to be comparable. Without a
// transliterator only the case is levelled: "Köln" becomes "köln" instead of "koln".
std::string folded(std::string_view text) {
    icu::UnicodeString value = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (icu::Transliterator* fold = folding()) {
        fold->transliterate(value);
    } else {
        value.toLower();
    }
    std::string out;
    value.toUTF8String(out);
    return out;
}

// The gazetteer's names folded once; the table never changes.
const std::vector<std::string>& foldedNames() {
    // Entry i belongs to entry i of Gazetteer::places(); byName relies on the two running in
    // parallel.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        for (const GazetteerPlace& place : Gazetteer::places()) made.push_back(folded(place.name));
        return made;
    }();
    return names;
}

// Provinces numbered from 1 within their country, in the gazetteer's order.
int provinceID(const GazetteerPlace& place) {
    // Places whose provinces run A, B, A within one country give A the number 1 and B the number
    // 2; the repeated A is skipped. The numbers follow from the table's order, so reordering the
    // gazetteer changes them.
    static const std::map<std::pair<std::string, std::string>, int> ids = [] {
        std::map<std::pair<std::string, std::string>, int> made;
        std::map<std::string, int> counts;
        for (const GazetteerPlace& p : Gazetteer::places()) {
            if (made.contains({p.countryCode, p.province})) continue;
            made[{p.countryCode, p.province}] = ++counts[p.countryCode];
        }
        return made;
    }();
    const auto it = ids.find({place.countryCode, place.province});
    return it == ids.end() ? 0 : it->second;
}

// Four decimals in fixed notation, so 52.52 is written as 52.5200.
std::string decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// The place's uid fills both `id` and `city`. A country missing from the table is written as 0.
FeedXMLWriter::Attributes cityAttributes(const GazetteerPlace& place) {
    const std::string uid = std::to_string(place.uid);
    return {
        {"id", uid},
        {"city", uid},
        {"country", std::to_string(SearchFeedGenerator::countryNumber(place.countryCode))},
        {"latitude", decimal(place.latitude)},
        {"longitude", decimal(place.longitude)},
        {"name", place.name},
        {"province-name", place.province},
        {"provinceId", std::to_string(provinceID(place))},
        {"inhabitants", std::to_string(place.population)},
        {"country-name", place.countryName},
        {"timezone", place.timeZone},
    };
}

}  // namespace

std::vector<const GazetteerPlace*> SearchFeedGenerator::byName(std::string_view term) {
    const std::string wanted = folded(term);
    std::vector<const GazetteerPlace*> found;
    // Every name starts with the empty text, so without this check an empty term would return the
    // whole gazetteer.
    if (wanted.empty()) return found;
    const auto& places = Gazetteer::places();
    const auto& names = foldedNames();
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (names[i].starts_with(wanted)) found.push_back(&places[i]);
    }
    // The stable sort leaves equally populous places in the gazetteer's order, so repeated
    // searches list them alike. The list is not shortened here; document() applies the limit.
    std::stable_sort(found.begin(), found.end(),
                     [](const GazetteerPlace* a, const GazetteerPlace* b) { return a->population > b->population; });
    return found;
}

// Measures the angle to every place and sorts the whole list before cutting it, so the cost does
// not shrink with `limit`. Places at equal angles keep the gazetteer's order.
std::vector<const GazetteerPlace*> SearchFeedGenerator::near(double latitude, double longitude, std::size_t limit) {
    std::vector<std::pair<double, const GazetteerPlace*>> ranked;
    for (const GazetteerPlace& place : Gazetteer::places()) {
        ranked.emplace_back(GreatCircle::angle(latitude, longitude, place.latitude, place.longitude), &place);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const GazetteerPlace*> found;
    for (std::size_t i = 0; i < ranked.size() && i < limit; ++i) found.push_back(ranked[i].second);
    return found;
}

// Returns a list of one or no entries, so the result can go to document() just like those of the
// other searches.
std::vector<const GazetteerPlace*> SearchFeedGenerator::byID(std::int64_t uid) {
    for (const GazetteerPlace& place : Gazetteer::places()) {
        if (place.uid == uid) return {&place};
    }
    return {};
}

std::string SearchFeedGenerator::document(const std::vector<const GazetteerPlace*>& places, std::size_t limit) {
    FeedXMLWriter writer;
    writer.startElement("search");
    FeedXMLWriter::Attributes paging;
    // 25 places with a limit of 20 give nextOffset 20 and 20 city elements; exactly 20 places give
    // no nextOffset. The previous offset is fixed at -1 because the listing starts at the first
    // place.
    if (places.size() > limit) paging.emplace_back("nextOffset", std::to_string(limit));
    paging.emplace_back("previousOffset", "-1");
    writer.startElement("cities", paging);
    for (std::size_t i = 0; i < places.size() && i < limit; ++i) writer.emptyElement("city", cityAttributes(*places[i]));
    writer.endElement();
    writer.emptyElement("pois");
    return writer.finish();
}

std::string SearchFeedGenerator::nextLocation(double latitude, double longitude) {
    const GazetteerPlace* place = Gazetteer::nearest(latitude, longitude);
    // Without a nearest place the answer is still well-formed and carries the id 0.
    return "{\"id\":" + std::to_string(place ? place->uid : 0) + "}\n";
}

// The comparison is exact, so a lower-case code gives 0.
int SearchFeedGenerator::countryNumber(std::string_view countryCode) {
    for (const CountryNumber& entry : kCountryNumbers) {
        if (entry.code == countryCode) return entry.number;
    }
    return 0;
}

}  // namespace tools
