#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace pf {

// Finds the file of a named picture in a resource folder: an image set "<name>.imageset" whose
// Contents.json lists its files by scale ("1x", "2x", "3x") and may ask for template rendering
// ("properties": {"template-rendering-intent": "template"}), else loose files "<name>@3x.png",
// "<name>@2x.png", "<name>.png" (or ".jpg"). A name may hold folders ("symbols_0/sun").
class ImageSet {
public:
    struct Choice {
        std::filesystem::path file;
        double scale;
        bool isTemplate;
    };

    // The scale asked for, else the next larger, else the largest; none without a file.
    static std::optional<Choice> find(const std::filesystem::path& folder, std::string_view name,
                                      double preferredScale);
};

}  // namespace pf
