/*
 * Cuts a text at a separator without copying, so the text must outlive the pieces.
 */
#include "VeltranoBaseFramework/data/extensions/TextSplit.h"

namespace vbase {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // Added even when empty: "a-" gives "a" and "", and an empty text gives one empty piece.
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace vbase
