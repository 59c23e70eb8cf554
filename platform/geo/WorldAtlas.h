#pragma once

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/geo/GeoChain.h"

namespace pf::geo {

// The world's land and country borders, ready to draw, from Natural Earth's data as the
// world-atlas TopoJSON files hold it ("land-110m.json", "countries-110m.json" and the 50m and 10m
// ones) in one folder. Each scale is read on first use and then kept for the life of the process;
// loading is safe from several drawing threads at once.
class WorldAtlas {
public:
    static constexpr const char* kErrorDomain = "WorldAtlasErrorDomain";
    enum ErrorCode : std::int64_t { kMissingFile = 1, kMissingObject = 2 };

    // Natural Earth's scales: 1:110 million, 1:50 million, 1:10 million.
    enum class Detail { Small, Medium, Large };

    struct Layer {
        // Rings of land and of lakes in it: filled together, even-odd, they give the land.
        std::vector<GeoChain> land;
        std::vector<GeoChain> borders;
    };

    explicit WorldAtlas(std::filesystem::path folder);
    WorldAtlas(const WorldAtlas&) = delete;
    WorldAtlas& operator=(const WorldAtlas&) = delete;

    // The atlas in the folder the build was configured with.
    static const WorldAtlas& shared();

    // The coarsest scale that still looks right at this many degrees per pixel.
    static Detail detailFor(double degreesPerPixel);

    const std::filesystem::path& folder() const { return folder_; }
    // Null, said once in the log, when the scale's files are missing or unreadable.
    const Layer* layer(Detail detail) const;

    // Reads one scale: land from "land-<scale>.json", borders (arcs two countries share) from
    // "countries-<scale>.json". A ring that crosses the 180th meridian to close (Antarctica's)
    // goes round the pole instead, so it fills the bottom of the flat map.
    static std::optional<Layer> load(const std::filesystem::path& folder, Detail detail, Error* error = nullptr);

private:
    std::filesystem::path folder_;
    mutable std::array<std::once_flag, 3> loaded_;
    mutable std::array<std::optional<Layer>, 3> layers_;
};

}  // namespace pf::geo
