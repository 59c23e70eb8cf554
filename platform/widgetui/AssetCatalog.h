#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace pf {

class Bundle;

// A bundle's asset catalogue: the folder "Assets" of its resources, holding named pictures
// ("<name>.png", "<name>@2x.png", image sets, as Image::named reads them) and the named colours
// of "Colors.json" (an object of name to [red, green, blue, alpha], each 0 to 1). One catalogue
// per bundle, read once and kept; a missing or malformed colour list names no colours (logged).
class AssetCatalog {
public:
    static constexpr const char* kFolder = "Assets";
    static constexpr const char* kColorsFile = "Colors.json";

    static const AssetCatalog& of(const Bundle& bundle);

    // None for a name the catalogue does not hold.
    std::shared_ptr<const Image> image(const std::string& name) const;
    std::optional<Color> color(const std::string& name) const;

    AssetCatalog(const Bundle& bundle, std::map<std::string, Color> colors)
        : bundle_(&bundle), colors_(std::move(colors)) {}

    // The colours of a colour list file; a colour that is not four components from 0 to 1 is
    // left out, and a file that is no such list names none (each logged).
    static std::map<std::string, Color> readColors(const std::filesystem::path& file);

private:
    const Bundle* bundle_;
    std::map<std::string, Color> colors_;
};

}  // namespace pf
