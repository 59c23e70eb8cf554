#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/XMLParser.h"

namespace testsupport {

// A feed read back with the platform's XML parser: its elements in document order with their
// attributes, for tests of the documents the feed server writes and of the feed fixtures.
class FeedDocument {
public:
    struct Element {
        std::string name;
        pf::XMLParserDelegate::Attributes attributes;

        bool has(std::string_view key) const { return attributes.find(key) != attributes.end(); }
        const std::string& text(std::string_view key) const;
        // The attribute read as a whole decimal number; a test failure and NaN when it is not one.
        double number(std::string_view key) const;
        // The attribute read by the ISO 8601 reader (offset with a colon, or "Z").
        std::optional<pf::Date> date(std::string_view key) const;
    };

    explicit FeedDocument(std::string_view bytes);

    bool wellFormed() const { return wellFormed_; }
    const pf::Error& error() const { return error_; }
    const std::vector<Element>& elements() const { return elements_; }
    std::vector<Element> named(std::string_view name) const;
    std::size_t count(std::string_view name) const { return named(name).size(); }

private:
    bool wellFormed_ = false;
    pf::Error error_;
    std::vector<Element> elements_;
};

}  // namespace testsupport
