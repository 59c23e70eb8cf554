#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>

namespace vbase {
class LocationResult;
}

namespace host {

class PictureWriter;

// The forecast screens of a location as phone pictures: "day.png" (the day screen of today) and
// "hour.png" (the hour detail of the step that holds now) in the output folder.
class ForecastScreens {
public:
    static constexpr const char* kDayFile = "day";
    static constexpr const char* kHourFile = "hour";

    ForecastScreens(std::shared_ptr<vbase::LocationResult> location, std::filesystem::path folder,
                    PictureWriter& pictures);

    // False, with the reason on standard error, when a picture could not be written.
    bool print(std::ostream& out) const;

private:
    std::shared_ptr<vbase::LocationResult> location_;
    std::filesystem::path folder_;
    PictureWriter& pictures_;
};

}  // namespace host
