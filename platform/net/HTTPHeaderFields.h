#pragma once

#include <map>
#include <string>
#include <string_view>

namespace pf {

// Orders header names without regard to case, as HTTP compares them.
struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// Header fields of a request or a response: one value per name, looked up in any case.
using HTTPHeaderFields = std::map<std::string, std::string, CaseInsensitiveLess>;

}  // namespace pf
