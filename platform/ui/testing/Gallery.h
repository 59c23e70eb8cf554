#pragma once

#include <filesystem>
#include <string>

#include "platform/foundation/Error.h"

namespace pf::ui {
class View;
}

namespace pf::ui::testing {

// Screens and views as PNG files for people to look at: "<folder>/<name>.png", the folder made
// when missing.
class Gallery {
public:
    explicit Gallery(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    // The snapshot of `view` at `scale`; an empty error on success.
    Error write(View& view, const std::string& name, double scale = 2) const;

private:
    std::filesystem::path folder_;
};

}  // namespace pf::ui::testing
