// Draws a weather symbol set at build time: `symbol-art <full|plain> <folder>` writes one PNG
// per layer name into the folder (made when missing), each written atomically.
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/symbol-art/SymbolNames.h"
#include "tools/symbol-art/SymbolPainter.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "full" && std::string(argv[1]) != "plain")) {
        std::cerr << "usage: symbol-art <full|plain> <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
        std::cerr << "symbol-art: cannot make " << folder << ": " << made.message() << "\n";
        return 1;
    }
    const symbolart::SymbolPainter painter(symbolart::ArtStyle::named(argv[1]));
    for (const std::string& name : symbolart::SymbolNames::all()) {
        const std::optional<pf::Image> image = painter.paint(name);
        if (!image) {
            std::cerr << "symbol-art: cannot draw " << name << "\n";
            return 1;
        }
        if (const pf::Error error = image->writePNG(folder / (name + ".png")); error) {
            std::cerr << "symbol-art: cannot write " << name << ": " << error.description() << "\n";
            return 1;
        }
    }
    return 0;
}
