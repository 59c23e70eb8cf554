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

// One line of an answer's header as it came off the wire. A status line ("HTTP/…") starts the
// fields anew, since only the last answer's count (after redirects and interim answers); a
// "name: value" line adds its field, blanks trimmed, and a name that comes again joins its
// values with ", ". Anything else is left out.
void addHeaderLine(HTTPHeaderFields& fields, std::string_view line);

}  // namespace pf
