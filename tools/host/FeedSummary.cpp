/*
 * Counts a feed's elements by name during one pass of an event-driven XML parse, with a delegate
 * writing straight into the summary that is returned.
 */
#include "tools/host/FeedSummary.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/XMLParser.h"

namespace host {

class FeedSummaryCounter : public pf::XMLParserDelegate {
public:
    explicit FeedSummaryCounter(FeedSummary& summary) : summary_(summary) {}

    void didStartElement(pf::XMLParser&, const std::string& name, const std::string&, const std::string&,
                         const Attributes&) override {
        // A name not seen before starts at zero; one "a" and two "b" elements give a total of 3.
        ++summary_.counts_[name];
        ++summary_.total_;
    }

private:
    FeedSummary& summary_;
};

std::optional<FeedSummary> FeedSummary::of(const pf::Data& document) {
    FeedSummary summary;
    FeedSummaryCounter counter(summary);
    pf::XMLParser parser(document);
    if (!parser.parse(counter)) {
        // Counts gathered before the error are dropped with the summary.
        pf::Log::write("host: the feed does not parse: " + parser.parserError().description());
        return std::nullopt;
    }
    return summary;
}

std::size_t FeedSummary::count(const std::string& name) const {
    const auto found = counts_.find(name);
    return found == counts_.end() ? 0 : found->second;
}

}  // namespace host
