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

// The hours table with its pull-to-refresh header, pulled by a finger: the header's three states
// (normal, pulling past the threshold, loading after the release) written as
// "hours-pull-normal.png", "hours-pull-pulling.png" and "hours-pull-loading.png" under
// out/gallery.
class HoursPullDemo {
public:
    static constexpr const char* kGallery = "gallery";

    HoursPullDemo(std::shared_ptr<const vbase::LocationResult> location, std::filesystem::path folder,
                  std::string language, PictureWriter& pictures);

    // False, with the reason on standard error, when a picture could not be written.
    bool print(std::ostream& out) const;

private:
    std::shared_ptr<const vbase::LocationResult> location_;
    std::filesystem::path folder_;
    std::string language_;
    PictureWriter& pictures_;
};

}  // namespace host
