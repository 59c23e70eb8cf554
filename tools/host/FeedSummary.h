#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace host {

// What the host reports of a fetched feed: how many elements of each name it holds.
class FeedSummary {
public:
    // None, with a log line, for a document that does not parse.
    static std::optional<FeedSummary> of(const pf::Data& document);

    std::size_t elementCount() const { return total_; }
    std::size_t count(const std::string& name) const;

private:
    friend class FeedSummaryCounter;

    std::map<std::string, std::size_t, std::less<>> counts_;
    std::size_t total_ = 0;
};

}  // namespace host
