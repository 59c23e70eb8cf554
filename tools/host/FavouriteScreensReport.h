#pragma once

#include <filesystem>
#include <iosfwd>

namespace host {

class PictureWriter;

// The favourites' screens against the feed server: the add-city search for "Ber"
// (out/add-city.png), the detail of Berlin with its station (out/location-detail.png) and the pin
// map with a pin near Potsdam and the places around it (out/pin-map.png).
class FavouriteScreensReport {
public:
    static constexpr double kLimitSeconds = 20;

    FavouriteScreensReport(std::filesystem::path out, PictureWriter& pictures)
        : out_(std::move(out)), pictures_(pictures) {}
    // False, with the reason on standard error, when a screen did not fill in time.
    bool print(std::ostream& out) const;

private:
    bool writePinMap(std::ostream& out) const;

    std::filesystem::path out_;
    PictureWriter& pictures_;
};

}  // namespace host
