#pragma once

#include <string>

#include "platform/foundation/Error.h"

namespace widget {

// The one failure of the network client's operations. Equal by case: two generic errors are
// equal whatever they carry, since their descriptions are the generic text of case 0.
class APIError {
public:
    enum class Case { generic = 0, unauthorized = 1, missingData = 2 };

    static APIError generic(pf::Error underlying) { return APIError(Case::generic, std::move(underlying)); }
    static APIError unauthorized() { return APIError(Case::unauthorized, {}); }
    static APIError missingData() { return APIError(Case::missingData, {}); }

    Case kind() const { return case_; }
    // The transfer, decoding or address error of a generic failure.
    const pf::Error& underlying() const { return underlying_; }
    std::string localizedDescription() const;

    bool operator==(const APIError& other) const { return localizedDescription() == other.localizedDescription(); }

private:
    APIError(Case c, pf::Error underlying) : case_(c), underlying_(std::move(underlying)) {}

    Case case_;
    pf::Error underlying_;
};

}  // namespace widget
