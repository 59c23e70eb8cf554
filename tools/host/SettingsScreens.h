#pragma once

#include <filesystem>
#include <iosfwd>

namespace host {

class PictureWriter;

// The settings and the side menu as screens: the settings root, the unit settings with the picker
// open, and the side menu with the news row and its unread badge from the feed server's featured
// content, written to the gallery; and the warning settings opened from the settings root
// ("alert-settings.png" in the output folder).
class SettingsScreens {
public:
    static constexpr double kLimitSeconds = 20;
    static constexpr const char* kAlertSettingsFile = "alert-settings.png";

    SettingsScreens(std::filesystem::path out, PictureWriter& pictures) : out_(std::move(out)), pictures_(pictures) {}
    // False, with the reason on standard error, when a screen could not be written.
    bool print(std::ostream& out) const;

private:
    std::filesystem::path out_;
    PictureWriter& pictures_;
};

}  // namespace host
