#pragma once

// The figure every benchmark reports of its iterations: one slow iteration (a page fault, a core
// taken by another process) moves a mean but not the median.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace benchsupport {

// The middle value of `values` (the upper one of an even count), 0 for none.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace benchsupport
