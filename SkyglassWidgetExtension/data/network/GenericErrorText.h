#pragma once

#include <cstdint>
#include <string>

namespace widget {

// The platform's text for an error that has none of its own: the type's name and the number of
// its case.
inline std::string genericErrorText(const std::string& typeName, std::int64_t caseNumber) {
    return "The operation couldn\u2019t be completed. (" + typeName + " error " + std::to_string(caseNumber) + ".)";
}

}  // namespace widget
