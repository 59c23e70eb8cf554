/*
 * Builds the XML list that gives each pair of warning type and level its title and description in
 * English or German. Two constant tables hold the wording, and document() walks through the types
 * and, within each, the levels, joining the pieces into one element per pair.
 */
#include "tools/feed-server/WarnTypeFeedGenerator.h"

#include <array>

#include "tools/feed-server/AlertFeedGenerator.h"
#include "tools/feed-server/FeedXMLWriter.h"

namespace tools {

namespace {

struct Texts {
    const char* title;
    const char* hazard;  // the description's subject
};

// The arrays are read by number minus one, so the order of the entries assigns the texts. When a
// type or level is added, both languages need an entry: one left out would be a null pointer, from
// which no std::string may be made.
struct Language {
    std::array<Texts, AlertFeedGenerator::kLastType> types;
    std::array<const char*, AlertFeedGenerator::kHighestLevel> levels;
    const char* levelWord;
    const char* advice;
};

const Language kEnglish{
    {{{"Thunderstorm", "Thunderstorms with lightning, local downpours and squalls"},
      {"Wind gusts", "Strong gusts of wind"},
      {"Heavy rain", "Heavy rain"},
      {"Snowfall", "Snowfall and slippery roads"},
      {"Frost", "Frost"},
      {"Heat", "Strong heat"},
      {"Fog", "Dense fog with poor visibility"}}},
    {"minor", "moderate", "severe", "extreme"},
    "level",
    "Follow the advice of the authorities.",
};

const Language kGerman{
    {{{"Gewitter", "Gewitter mit Blitzschlag, örtlichem Starkregen und Sturmböen"},
      {"Windböen", "Starke Windböen"},
      {"Starkregen", "Starkregen"},
      {"Schneefall", "Schneefall und Glätte"},
      {"Frost", "Frost"},
      {"Hitze", "Starke Hitze"},
      {"Nebel", "Dichter Nebel mit schlechter Sicht"}}},
    {"gering", "markant", "unwetterartig", "extrem"},
    "Stufe",
    "Beachten Sie die Hinweise der Behörden.",
};

}  // namespace

// Only the exact text "de" selects German; "de-DE" or anything else gets the English texts, while
// both arguments are copied into the root element as given.
std::string WarnTypeFeedGenerator::document(std::string_view language, std::string_view locale) {
    const Language& texts = language == "de" ? kGerman : kEnglish;
    FeedXMLWriter out;
    out.startElement("WarnDescriptors", {{"language", std::string(language)}, {"locale", std::string(locale)}});
    for (int type = AlertFeedGenerator::kFirstType; type <= AlertFeedGenerator::kLastType; ++type) {
        const Texts& kind = texts.types[static_cast<std::size_t>(type - 1)];
        for (int level = 1; level <= AlertFeedGenerator::kHighestLevel; ++level) {
            const std::string levelName = texts.levels[static_cast<std::size_t>(level - 1)];
            // Type 1 at level 2 gives "Thunderstorm, level 2 (moderate)" in English and "Gewitter,
            // Stufe 2 (markant)" in German.
            const std::string extended =
                std::string(kind.title) + ", " + texts.levelWord + " " + std::to_string(level) + " (" + levelName + ")";
            const std::string description = std::string(kind.hazard) + " (" + levelName + "). " + texts.advice;
            out.textElement("WarnDescriptor", description,
                            {{"predictand_id", std::to_string(type)},
                             {"level", std::to_string(level)},
                             {"title", kind.title},
                             {"extendedTitle", extended}});
        }
    }
    return out.finish();
}

}  // namespace tools
