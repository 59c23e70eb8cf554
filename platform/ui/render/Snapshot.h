#pragma once

#include <filesystem>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"

namespace pf::ui {

class View;

// Pictures of views: the view is laid out, then its layer tree is drawn by the layer renderer
// into a transparent bitmap of its bounds at `scale`, tiled layers drawing what they lack at once.
// A size past pf::Image's cap (or without pixels) is an error value.
std::optional<Image> snapshot(View& view, double scale, Error* error = nullptr);
// The snapshot written as PNG atomically (the folder must exist); an empty error on success.
Error writeSnapshotPNG(View& view, double scale, const std::filesystem::path& path);

}  // namespace pf::ui
