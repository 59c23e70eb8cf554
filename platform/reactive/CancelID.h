#pragma once

#include <functional>
#include <string>

namespace pf {

namespace detail {
// One object per tag type. Its address names the type: a tag in an unnamed namespace gets an
// object of its own in each source file, where two such tags' type names (and, with some
// compilers, their type_info comparisons) would be equal.
template <class Tag>
inline const char cancelTag = 0;
}  // namespace detail

// Names a kind of running effect for cancellation: a private type per request kind, and
// optionally a text to tell several of one type apart.
struct CancelID {
    template <class Tag>
    static CancelID of(std::string detail = {}) {
        return CancelID{&detail::cancelTag<Tag>, std::move(detail)};
    }

    const void* type;
    std::string detail;

    bool operator==(const CancelID&) const = default;
    bool operator<(const CancelID& other) const {
        return type != other.type ? std::less<const void*>{}(type, other.type) : detail < other.detail;
    }
};

}  // namespace pf
