#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "tools/host/HoursScreenView.h"

namespace vbase {
class LocationResult;
}

namespace host {

class PictureWriter;

// The next 24 hours of a location as a phone screen, "hours.png" in the output folder: the radar
// picture the radar report wrote (a labelled box when there is none) over a table of the stored
// hours, in the user's units and the chosen language.
class HoursScreen {
public:
    static constexpr int kHours = 24;
    static constexpr const char* kFileName = "hours.png";
    static constexpr double kScale = 2;

    HoursScreen(std::shared_ptr<const vbase::LocationResult> location, std::filesystem::path folder,
                std::string language, PictureWriter& pictures);

    // The rows of the stored hours from now on, at most kHours.
    std::vector<HoursScreenView::Row> rows() const;
    // False, with the reason on standard error, when the picture could not be written.
    bool print(std::ostream& out) const;

private:
    std::shared_ptr<const vbase::LocationResult> location_;
    std::filesystem::path folder_;
    std::string language_;
    PictureWriter& pictures_;
};

}  // namespace host
