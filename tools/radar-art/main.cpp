// Draws the player's radar area maps at build time: `radar-art <projector lists> <folder>` writes
// "<area>_radar_background.png" and "<area>_radar_overlay.png" for every radar area with a
// "projector_<area>.plist" among the lists into the folder (made when missing).
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>

#include "platform/foundation/PropertyList.h"
#include "tools/radar-art/RadarArt.h"

// Handles the areas one after another and stops at the first failure with 1, leaving the pictures
// of earlier areas in the folder; 2 is kept for a wrong number of arguments.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: radar-art <projector lists> <folder>\n";
        return 2;
    }
    const std::filesystem::path lists = argv[1];
    const std::filesystem::path folder = argv[2];
    std::error_code made;
    // An existing folder is no error here, so a repeated run goes on and writes the pictures
    // again.
    std::filesystem::create_directories(folder, made);
    if (made) {
        std::cerr << "radar-art: cannot make " << folder << ": " << made.message() << "\n";
        return 1;
    }
    const auto areas = radarart::RadarArt::radarAreas(lists);
    // Also covers a folder of lists that cannot be opened, since radarAreas then returns nothing.
    if (areas.empty()) {
        std::cerr << "radar-art: no radar area's projector list in " << lists << "\n";
        return 1;
    }
    for (const std::string& area : areas) {
        pf::Error error;
        const auto list = pf::PropertyList::readFile(lists / ("projector_" + area + ".plist"), &error);
        // A list that was not read gives a null configuration, so one test below covers both
        // failures.
        const auto conf = list ? app::ProjectorConf::fromValue(*list) : nullptr;
        if (!conf) {
            std::cerr << "radar-art: cannot read the projector list of " << area << ": " << error.description() << "\n";
            return 1;
        }
        const auto background = radarart::RadarArt::background(*conf);
        const auto overlay = radarart::RadarArt::overlay(*conf);
        if (!background || !overlay) {
            std::cerr << "radar-art: cannot draw the maps of " << area << "\n";
            return 1;
        }
        // Both pictures exist by now, so an area that cannot be drawn writes neither file. The
        // pairs hold pointers, which spares copying the images.
        for (const auto& [image, suffix] : {std::pair{&*background, "_radar_background.png"},
                                            std::pair{&*overlay, "_radar_overlay.png"}}) {
            if (const pf::Error failed = image->writePNG(folder / (area + suffix)); failed) {
                std::cerr << "radar-art: cannot write " << area << suffix << ": " << failed.description() << "\n";
                return 1;
            }
        }
    }
    return 0;
}
