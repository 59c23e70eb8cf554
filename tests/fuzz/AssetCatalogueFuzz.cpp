// Feeds arbitrary bytes as an image set's Contents.json and as an asset catalogue's Colors.json.
// The picture chosen is always one of the set's own files at a scale the set names; every colour
// read has four components from 0 to 1; nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageSet.h"
#include "platform/widgetui/AssetCatalog.h"

namespace {

namespace fs = std::filesystem;

void check(bool condition) {
    if (!condition) std::abort();
}

bool unit(double v) { return v >= 0 && v <= 1; }

// A catalogue folder with one set "x" of three pictures, and a picture beside the set.
const fs::path& catalogue() {
    static const fs::path made = [] {
        const fs::path folder = fs::temp_directory_path() / ("veltrano-asset-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(folder / "x.imageset");
        const pf::Data pixels{255, 0, 0, 255};
        const auto png = pf::Image::fromPixels(1, 1, pf::Image::PixelLayout::RGBA8, 4, pixels)->pngData();
        for (const char* name : {"x.imageset/a.png", "x.imageset/b@2x.png", "x.imageset/c@3x.png", "outside.png"}) {
            std::ofstream(folder / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        }
        return folder;
    }();
    return made;
}

void write(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path set = catalogue() / "x.imageset";
    write(set / "Contents.json", data, size);
    for (const double scale : {1.0, 2.0, 3.0, 0.0}) {
        const auto choice = pf::ImageSet::find(catalogue(), "x", scale);
        if (!choice) continue;
        check(choice->file.parent_path() == set && fs::is_regular_file(choice->file));
        check(choice->scale == 1 || choice->scale == 2 || choice->scale == 3);
    }
    write(catalogue() / "Colors.json", data, size);
    for (const auto& [name, colour] : pf::AssetCatalog::readColors(catalogue() / "Colors.json")) {
        check(unit(colour.red()) && unit(colour.green()) && unit(colour.blue()) && unit(colour.alpha()));
    }
    return 0;
}
