#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tools {

// Writes the fixture feeds: a UTF-8 XML document of elements with attributes, one element a
// line, indented by depth. Attribute values are escaped, so any text may go in (control
// characters XML cannot carry are left out); names are taken as given (the feeds use fixed ones).
class FeedXMLWriter {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    FeedXMLWriter();

    void startElement(std::string_view name, const Attributes& attributes = {});
    // An element without content, written as <name …/>.
    void emptyElement(std::string_view name, const Attributes& attributes = {});
    // An element holding only text, on one line: <name …>text</name>.
    void textElement(std::string_view name, std::string_view text, const Attributes& attributes = {});
    void endElement();

    // The document so far, with every open element closed.
    std::string finish();

    static std::string escaped(std::string_view text);

private:
    void writeTag(std::string_view name, const Attributes& attributes, const char* close);

    std::string out_;
    std::vector<std::string> open_;
};

}  // namespace tools
