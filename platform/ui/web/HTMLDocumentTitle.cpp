/*
 * Parses the page into a libxml2 tree, finds the first title element and returns its text tidied;
 * the tree and the text copy are freed on every return path.
 */
#include "platform/ui/web/HTMLDocumentTitle.h"

#include <libxml/HTMLparser.h>

#include <cctype>
#include <climits>
#include <memory>

namespace pf::ui {
namespace {

struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

struct StringFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};

// Depth first in document order, at any depth, ignoring case; the node found belongs to the
// document and must not outlive it.
const xmlNode* findTitle(const xmlNode* node) {
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && node->name && xmlStrcasecmp(node->name, BAD_CAST "title") == 0) {
            return node;
        }
        if (const xmlNode* found = findTitle(node->children)) return found;
    }
    return nullptr;
}

// A space is written only once a later character arrives, so both ends are trimmed: "  A \n B "
// gives "A B".
std::string collapseWhiteSpace(const std::string& text) {
    std::string collapsed;
    bool space = false;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = !collapsed.empty();
            continue;
        }
        if (space) collapsed += ' ';
        space = false;
        collapsed += c;
    }
    return collapsed;
}

}  // namespace

std::optional<std::string> htmlDocumentTitle(std::string_view html) {
    // libxml2 takes the length as an int, so larger input is refused before the cast.
    if (html.empty() || html.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    const std::unique_ptr<xmlDoc, DocumentFree> document(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", options));
    if (!document) return std::nullopt;
    const xmlNode* title = findTitle(xmlDocGetRootElement(document.get()));
    if (!title) return std::nullopt;
    const std::unique_ptr<xmlChar, StringFree> content(xmlNodeGetContent(title));
    // A title element without content gives an empty string, unlike a page with no title.
    if (!content) return std::string{};
    return collapseWhiteSpace(reinterpret_cast<const char*>(content.get()));
}

}  // namespace pf::ui
