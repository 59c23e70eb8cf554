#include "VeltranoBaseFramework/data/units/SharedNumberFormatter.h"

namespace vbase {

void SharedNumberFormatter::release() {
    std::lock_guard lock(mutex_);
    formatter_.reset();
}

pf::NumberFormatter& SharedNumberFormatter::formatterLocked() {
    if (!formatter_) {
        formatter_ = std::make_unique<pf::NumberFormatter>();
        if (setUp_) setUp_(*formatter_);
    }
    return *formatter_;
}

}  // namespace vbase
