// Draws the widget extension's asset catalogue at build time: `widget-art <folder>` writes one
// "<name>@2x.png" per image and the named colours as "Colors.json" into the folder (made when
// missing).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/foundation/JSON.h"
#include "tools/widget-art/WidgetArt.h"

namespace {

// Stores each colour under its name as an array of red, green, blue and alpha. Gives false when
// the JSON cannot be made or the stream has failed.
bool writeColors(const std::filesystem::path& file) {
    pf::Dictionary colors;
    for (const auto& [name, color] : widgetart::WidgetArt::colors()) {
        colors[name] = pf::Value(pf::Array{pf::Value(color.red()), pf::Value(color.green()), pf::Value(color.blue()),
                                           pf::Value(color.alpha())});
    }
    const std::optional<std::string> text = pf::JSON::write(pf::Value(std::move(colors)), pf::JSON::Layout::Pretty);
    if (!text) return false;
    std::ofstream out(file, std::ios::trunc);
    out << *text << "\n";
    // A file that did not open leaves the stream failed, so this one test catches that too.
    return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for wrong usage, 1 for a failure and 0 at the end. The first failure ends the run, and
// images written before it stay in the folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: widget-art <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code made;
    // With an error code given, file system errors are reported there instead of thrown; a folder
    // that already exists is no error.
    std::filesystem::create_directories(folder, made);
    if (made) {
        std::cerr << "widget-art: cannot make " << folder << ": " << made.message() << "\n";
        return 1;
    }
    for (const std::string& name : widgetart::WidgetArt::imageNames()) {
        const std::optional<pf::Image> image = widgetart::WidgetArt::paint(name);
        if (!image) {
            std::cerr << "widget-art: cannot draw " << name << "\n";
            return 1;
        }
        // The suffix is spelled out here and must agree with WidgetArt::kScale.
        if (const pf::Error error = image->writePNG(folder / (name + "@2x.png")); error) {
            std::cerr << "widget-art: cannot write " << name << ": " << error.description() << "\n";
            return 1;
        }
    }
    if (!writeColors(folder / "Colors.json")) {
        std::cerr << "widget-art: cannot write the colours\n";
        return 1;
    }
    return 0;
}
