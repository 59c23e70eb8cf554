#pragma once

#include <compare>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/NumberFormatter.h"

namespace vbase {

// Number formatters that callers on any thread share, one per style: a style's formatter is
// configured once, when it is built, so no use changes another's settings and none pays for
// configuring ICU again. A use holds the lock while it formats. The formatters are built on
// first use, in the locale of that moment, and can be let go to be built again on the next use.
class SharedNumberFormatter {
public:
    using SetUp = void (*)(pf::NumberFormatter&);

    // What differs between the uses of one shared formatter.
    struct Style {
        int maximumFractionDigits = 0;
        std::string prefix;
        std::string suffix;
        auto operator<=>(const Style&) const = default;
    };

    // `setUp` gives each newly built formatter the settings all styles share.
    explicit SharedNumberFormatter(SetUp setUp) : setUp_(setUp) {}
    SharedNumberFormatter(const SharedNumberFormatter&) = delete;
    SharedNumberFormatter& operator=(const SharedNumberFormatter&) = delete;

    std::string format(double number, const Style& style);

    void release();

private:
    pf::NumberFormatter& formatterLocked(const Style& style);

    SetUp setUp_;
    std::mutex mutex_;
    std::map<Style, std::unique_ptr<pf::NumberFormatter>> formatters_;
};

}  // namespace vbase
