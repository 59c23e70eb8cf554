#pragma once

#include <iosfwd>
#include <string>

namespace host {

// The favourites and the device location: a fix at Potsdam becomes the location-based
// favourite, Hamburg and München are found by the location search and added, then the cloud
// copy, the search index and the watch's context are printed as the mirrors left them.
class FavouritesReport {
public:
    // `server` is the feed server's address.
    explicit FavouritesReport(std::string server);

    // False, with the reason on standard error, when a step did not finish.
    bool print(std::ostream& out) const;

private:
    std::string server_;
};

}  // namespace host
