#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"

namespace host {

class PictureWriter;

// The UI framework's pictures for people to look at: "symbols.png", every symbol code the feed
// server writes by day and by night, the moon phases, the warning marks and the special codes,
// each labelled; and "effects.png", a picture (the radar preview when there is one) under the
// four effects, as a thumbnail and with rounded corners.
class SymbolSheets {
public:
    // `picture` is the file the effects are shown on; the symbol sheet stands in without it.
    SymbolSheets(std::filesystem::path folder, std::filesystem::path picture, PictureWriter& pictures);

    // False, with the reason on standard error, when a sheet could not be written.
    bool print(std::ostream& out) const;

private:
    // The sheet, given to the writer; nothing when it could not be drawn.
    std::optional<pf::Image> writeSymbols(const std::filesystem::path& file) const;
    bool writeEffects(const std::filesystem::path& file, pf::Image picture) const;

    std::filesystem::path folder_;
    std::filesystem::path picture_;
    PictureWriter& pictures_;
};

}  // namespace host
