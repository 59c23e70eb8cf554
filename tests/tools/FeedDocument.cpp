/*
 * Turns the bytes of a feed into a flat list of elements that tests can query by name and
 * attribute. The constructor does all the parsing: a delegate appends each start tag the parser
 * reports, and the result and error are kept beside the list. Lookups that fail add a test failure
 * and return a harmless value, so a test runs on and reports more than its first problem.
 */
#include "tests/tools/FeedDocument.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "VeltranoBaseFramework/data/extensions/ISO8601Date.h"

namespace testsupport {

namespace {

class Collector : public pf::XMLParserDelegate {
public:
    explicit Collector(std::vector<FeedDocument::Element>& elements) : elements_(elements) {}

    void didStartElement(pf::XMLParser&, const std::string& name, const std::string&, const std::string&,
                         const Attributes& attributes) override {
        elements_.push_back({name, attributes});
    }

private:
    std::vector<FeedDocument::Element>& elements_;
};

}  // namespace

// The reference points into this element or at a shared empty string, so it must not outlive the
// element.
const std::string& FeedDocument::Element::text(std::string_view key) const {
    static const std::string none;
    const auto found = attributes.find(key);
    if (found == attributes.end()) {
        ADD_FAILURE() << "<" << name << "> has no attribute " << key;
        return none;
    }
    return found->second;
}

double FeedDocument::Element::number(std::string_view key) const {
    const std::string& value = text(key);
    double result = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
    // The whole value has to be consumed: "25" passes, while "25x" stops at the x and fails. An
    // absent attribute reaches this as an empty text and so reports two failures.
    if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
        ADD_FAILURE() << "<" << name << " " << key << "=\"" << value << "\"> is not a number";
        return std::numeric_limits<double>::quiet_NaN();
    }
    return result;
}

std::optional<pf::Date> FeedDocument::Element::date(std::string_view key) const {
    return vbase::dateFromISO8601(text(key));
}

FeedDocument::FeedDocument(std::string_view bytes) {
    pf::XMLParser parser(pf::Data(bytes.begin(), bytes.end()));
    Collector collector(elements_);
    // Elements reported before a parse error stay in the list, so a broken feed can still be
    // counted.
    wellFormed_ = parser.parse(collector);
    error_ = parser.parserError();
}

std::vector<FeedDocument::Element> FeedDocument::named(std::string_view name) const {
    std::vector<Element> found;
    for (const Element& e : elements_)
        if (e.name == name) found.push_back(e);
    return found;
}

}  // namespace testsupport
