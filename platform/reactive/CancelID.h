#pragma once

#include <string>
#include <typeindex>

namespace pf {

// Names a kind of running effect for cancellation: a private type per request kind, and
// optionally a text to tell several of one type apart.
struct CancelID {
    template <class Tag>
    static CancelID of(std::string detail = {}) {
        return CancelID{std::type_index(typeid(Tag)), std::move(detail)};
    }

    std::type_index type;
    std::string detail;

    bool operator==(const CancelID&) const = default;
    bool operator<(const CancelID& other) const {
        return type != other.type ? type < other.type : detail < other.detail;
    }
};

}  // namespace pf
