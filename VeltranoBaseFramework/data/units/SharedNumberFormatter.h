#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/NumberFormatter.h"

namespace vbase {

// One number formatter that callers on any thread share. A use holds the lock while it sets
// what it relies on and formats, so one caller's suffix or digits never reach another's text.
// The formatter is built on first use, in the locale of that moment, and can be let go to be
// built again on the next use.
class SharedNumberFormatter {
public:
    using SetUp = void (*)(pf::NumberFormatter&);

    // `setUp` gives a newly built formatter its lasting settings.
    explicit SharedNumberFormatter(SetUp setUp) : setUp_(setUp) {}
    SharedNumberFormatter(const SharedNumberFormatter&) = delete;
    SharedNumberFormatter& operator=(const SharedNumberFormatter&) = delete;

    // `configure(formatter)` sets the per-use settings; then `number` is formatted.
    template <class Configure>
    std::string format(double number, Configure&& configure) {
        std::lock_guard lock(mutex_);
        pf::NumberFormatter& formatter = formatterLocked();
        configure(formatter);
        return formatter.stringFromNumber(number);
    }

    void release();

private:
    pf::NumberFormatter& formatterLocked();

    SetUp setUp_;
    std::mutex mutex_;
    std::unique_ptr<pf::NumberFormatter> formatter_;
};

}  // namespace vbase
