#include "VeltranoBaseFramework/data/units/SharedNumberFormatter.h"

namespace vbase {

namespace {

// Styles differ by unit text and language, so a handful are in use; callers that pass texts of
// their own could make more, and the formatters then start afresh.
constexpr std::size_t kMostStyles = 64;

}  // namespace

std::string SharedNumberFormatter::format(double number, const Style& style) {
    std::lock_guard lock(mutex_);
    return formatterLocked(style).stringFromNumber(number);
}

void SharedNumberFormatter::release() {
    std::lock_guard lock(mutex_);
    formatters_.clear();
}

pf::NumberFormatter& SharedNumberFormatter::formatterLocked(const Style& style) {
    if (auto it = formatters_.find(style); it != formatters_.end()) return *it->second;
    if (formatters_.size() >= kMostStyles) formatters_.clear();
    auto formatter = std::make_unique<pf::NumberFormatter>();
    if (setUp_) setUp_(*formatter);
    formatter->setMaximumFractionDigits(style.maximumFractionDigits);
    formatter->setPositivePrefix(style.prefix);
    formatter->setPositiveSuffix(style.suffix);
    return *formatters_.emplace(style, std::move(formatter)).first->second;
}

}  // namespace vbase
