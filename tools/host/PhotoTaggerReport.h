#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>

namespace vbase {
class LocationResult;
}

namespace host {

class PictureWriter;

// The photo tagger on the chosen place: the user grants camera access, takes a portrait photo
// with the weather over it and the result screen is written (out/photo-tagger.png); the picture
// is then read back from the album "Veltrano" (out/photo.png).
class PhotoTaggerReport {
public:
    static constexpr double kLimitSeconds = 20;

    PhotoTaggerReport(std::shared_ptr<vbase::LocationResult> location, std::filesystem::path out,
                      PictureWriter& pictures)
        : location_(std::move(location)), out_(std::move(out)), pictures_(pictures) {}
    // False, with the reason on standard error, when a step did not finish in time.
    bool print(std::ostream& out) const;

private:
    std::shared_ptr<vbase::LocationResult> location_;
    std::filesystem::path out_;
    PictureWriter& pictures_;
};

}  // namespace host
