/*
 * Builds an indented XML document in one string, out_, while the stack open_ holds the names of
 * elements still waiting for their end tags. Its size gives the indentation, two blanks a level,
 * so a tag inside two open elements starts after four. Call finish() last: it moves the text out,
 * and nothing sets the writer up for a second document.
 */
#include "tools/feed-server/FeedXMLWriter.h"

namespace tools {

FeedXMLWriter::FeedXMLWriter() : out_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {}

void FeedXMLWriter::startElement(std::string_view name, const Attributes& attributes) {
    writeTag(name, attributes, ">\n");
    // Pushed after the tag is written, so the start tag is indented at its parent's depth;
    // endElement pops first, which lines the two up.
    open_.emplace_back(name);
}

void FeedXMLWriter::emptyElement(std::string_view name, const Attributes& attributes) {
    writeTag(name, attributes, "/>\n");
}

void FeedXMLWriter::textElement(std::string_view name, std::string_view text, const Attributes& attributes) {
    writeTag(name, attributes, ">");
    out_.append(escaped(text)).append("</").append(name).append(">\n");
}

void FeedXMLWriter::endElement() {
    if (open_.empty()) return;
    // Takes the name out before pop_back destroys the string that holds it.
    const std::string name = std::move(open_.back());
    open_.pop_back();
    out_.append(2 * open_.size(), ' ').append("</").append(name).append(">\n");
}

std::string FeedXMLWriter::finish() {
    while (!open_.empty()) endElement();
    return std::move(out_);
}

std::string FeedXMLWriter::escaped(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': result += "&amp;"; break;
            case '<': result += "&lt;"; break;
            case '>': result += "&gt;"; break;
            case '"': result += "&quot;"; break;
            case '\'': result += "&apos;"; break;
            // A reader would fold these to blanks inside an attribute; character references keep them.
            case '\n': result += "&#10;"; break;
            case '\r': result += "&#13;"; break;
            case '\t': result += "&#9;"; break;
            default:
                // XML cannot carry the other control characters at all.
                if (static_cast<unsigned char>(c) >= 0x20) result += c;
        }
    }
    return result;
}

void FeedXMLWriter::writeTag(std::string_view name, const Attributes& attributes, const char* close) {
    out_.append(2 * open_.size(), ' ').append("<").append(name);
    for (const auto& [key, value] : attributes) out_.append(" ").append(key).append("=\"").append(escaped(value)).append("\"");
    out_.append(close);
}

}  // namespace tools
