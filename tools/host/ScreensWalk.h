#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace vbase {
class LocationResult;
}

namespace host {

class PictureWriter;

// The screens walked through as a person would, on a phone: four tabs of screens registered in
// storyboards (placeholders, but for the weather tab's table of the coming hours), a tap into an
// hour, and the alert its update shows once the feed server has stopped. Every step is a picture
// "screens-<n>-<step>.png" in the gallery folder under the output folder.
class ScreensWalk {
public:
    static constexpr const char* kGallery = "gallery";

    ScreensWalk(std::shared_ptr<const vbase::LocationResult> location, std::filesystem::path folder,
                std::string language, PictureWriter& pictures);

    // False, with the reason on standard error, when a step could not be taken or written.
    bool print(std::ostream& out) const;

private:
    std::shared_ptr<const vbase::LocationResult> location_;
    std::filesystem::path folder_;
    std::string language_;
    PictureWriter& pictures_;
};

}  // namespace host
