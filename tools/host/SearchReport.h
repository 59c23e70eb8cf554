#pragma once

#include <iosfwd>
#include <string>

namespace host {

// What the location search screen lists for a name: each place found with its province,
// country, location identifier and position, and whether the server has more.
class SearchReport {
public:
    // `server` is the feed server's address.
    explicit SearchReport(std::string server);

    // False, with the reason on standard error, when the search failed.
    bool print(std::ostream& out, const std::string& name) const;

private:
    std::string server_;
};

}  // namespace host
