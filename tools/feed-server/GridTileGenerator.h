#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tools {

// The offline location-identifier grid of the demo gazetteer: a world grid of 0.1 degree in
// 32 tiles of 450 by 450 points (8 across from -180, 4 down from +90), each point holding the
// identifier of the nearest gazetteer place within reach, or 0 ("no location") farther out.
class GridTileGenerator {
public:
    static constexpr int kTileCount = 32;
    static constexpr int kTileSide = 450;
    static constexpr std::size_t kTileBytes = kTileSide * kTileSide * 4;
    // Points farther than this from every place hold no identifier.
    static constexpr double kReachKilometres = 50;

    GridTileGenerator() = delete;

    // The tile's cells, row by row from the north, each row from the west; empty for a number
    // outside 0..31.
    static std::vector<std::uint8_t> tile(int number);

    // The cell of an identifier: the leading decimal digits (as 255 − 2 × digits) after the
    // other digits as a 24-bit number; none for an identifier the format cannot hold.
    static std::optional<std::array<std::uint8_t, 4>> cellFor(std::int64_t uid);
};

}  // namespace tools
