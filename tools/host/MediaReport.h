#pragma once

#include <filesystem>
#include <iosfwd>

namespace host {

class PictureWriter;

// The media screens on the store's current location: the webcam list with its pictures in
// (out/webcams.png), the More tab (out/more.png) and, opened from it, the news list with its
// first article read (out/news.png).
class MediaReport {
public:
    static constexpr double kLimitSeconds = 20;

    MediaReport(std::filesystem::path out, PictureWriter& pictures) : out_(std::move(out)), pictures_(pictures) {}
    // False, with the reason on standard error, when a screen did not fill in time.
    bool print(std::ostream& out) const;

private:
    std::filesystem::path out_;
    PictureWriter& pictures_;
};

}  // namespace host
