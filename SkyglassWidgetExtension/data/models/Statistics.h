#pragma once

#include <concepts>
#include <iterator>
#include <type_traits>

namespace widget {

// The sum from the first element to the last onto the element type's zero; 0 when empty. The
// sum is formed in the element type, so its range is the caller's limit.
template <class Collection>
auto total(const Collection& elements) {
    using Element = std::remove_cvref_t<decltype(*std::begin(elements))>;
    Element sum = Element(0);
    for (const auto& element : elements) sum = sum + element;
    return sum;
}

// Integer elements: a double, 0.0 when empty. Floating-point elements: the element type.
template <class Collection>
auto average(const Collection& elements) {
    using Element = std::remove_cvref_t<decltype(*std::begin(elements))>;
    const auto count = static_cast<std::size_t>(std::distance(std::begin(elements), std::end(elements)));
    if constexpr (std::is_integral_v<Element>) {
        if (count == 0) return 0.0;
        return static_cast<double>(total(elements)) / static_cast<double>(count);
    } else {
        if (count == 0) return Element(0);
        return total(elements) / static_cast<Element>(count);
    }
}

}  // namespace widget
