/*
 * Rasterises the gazetteer onto a world grid of tenth-degree cells, one square tile at a time. A
 * painter holds the best distance and identifier for each cell; the places are painted into it in
 * turn, and the nearer one wins. Only after the last place are the winners encoded, four bytes a
 * cell, row by row from the north-west corner.
 */
#include "tools/feed-server/GridTileGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "tools/feed-server/Gazetteer.h"

namespace tools {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kEarthRadiusKilometres = 6371.0;
constexpr int kStepsPerDegree = 10;
constexpr int kColumns = 360 * kStepsPerDegree;
constexpr int kRows = 180 * kStepsPerDegree;
constexpr int kTilesAcross = kColumns / GridTileGenerator::kTileSide;
constexpr std::int64_t kLargestBase = (1 << 24) - 1;
// The last byte of a cell is 255 minus twice this number, so 127 gives 1, and no encoded cell can
// look like an empty one.
constexpr std::int64_t kLargestLeading = 127;

double radians(double degrees) { return degrees * kPi / 180.0; }

double kilometresBetween(double lat1, double lon1, double lat2, double lon2) {
    const double dLat = radians(lat2 - lat1);
    const double dLon = radians(lon2 - lon1);
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(radians(lat1)) * std::cos(radians(lat2)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadiusKilometres * std::asin(std::min(1.0, std::sqrt(a)));
}

// Row 0 lies at 90 degrees north and row 900 on the equator; row 375 is 52.5 north.
double latitudeOfRow(int row) { return (kRows / 2 - row) / static_cast<double>(kStepsPerDegree); }
double longitudeOfColumn(int column) { return (column - kColumns / 2) / static_cast<double>(kStepsPerDegree); }

// The tile's cells with the nearest place painted around each place, within reach.
class TilePainter {
public:
    explicit TilePainter(int number)
        : firstColumn_(number % kTilesAcross * GridTileGenerator::kTileSide),
          firstRow_(number / kTilesAcross * GridTileGenerator::kTileSide),
          distance_(cellCount(), std::numeric_limits<double>::infinity()),
          uid_(cellCount(), 0) {}

    // Clips the rows within reach to this tile; for a place too far north or south, top ends up
    // below bottom and the loop does not run.
    void paint(const GazetteerPlace& place) {
        const double reachDegrees = GridTileGenerator::kReachKilometres / (kEarthRadiusKilometres * kPi / 180.0);
        const int top = std::max(firstRow_, static_cast<int>(std::ceil(kRows / 2 - (place.latitude + reachDegrees) * kStepsPerDegree)));
        const int bottom = std::min({firstRow_ + GridTileGenerator::kTileSide - 1, kRows - 1,
                                     static_cast<int>(std::floor(kRows / 2 - (place.latitude - reachDegrees) * kStepsPerDegree))});
        for (int row = top; row <= bottom; ++row) paintRow(place, row, reachDegrees);
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> tile(GridTileGenerator::kTileBytes, 0);
        for (std::size_t i = 0; i < uid_.size(); ++i) {
            // 0 marks a cell no place reached; it keeps its four zero bytes, as does one whose
            // identifier cannot be encoded.
            if (uid_[i] == 0) continue;
            if (auto cell = GridTileGenerator::cellFor(uid_[i])) std::copy(cell->begin(), cell->end(), tile.begin() + static_cast<std::ptrdiff_t>(4 * i));
        }
        return tile;
    }

private:
    static std::size_t cellCount() {
        return static_cast<std::size_t>(GridTileGenerator::kTileSide) * GridTileGenerator::kTileSide;
    }

    // The columns a place can reach widen towards the poles, where they take in the whole row.
    void paintRow(const GazetteerPlace& place, int row, double reachDegrees) {
        const double latitude = latitudeOfRow(row);
        // Takes the cosine at whichever latitude is nearer a pole, plus a degree of margin, so the
        // span errs on the wide side; consider() drops the excess by true distance.
        const double narrowest = std::cos(radians(std::min(90.0, std::max(std::abs(latitude), std::abs(place.latitude)) + 1)));
        const double spanDegrees = narrowest > 0 ? 2 * reachDegrees / narrowest : 360;
        // Near a pole the span grows without bound, so this branch also keeps a huge value from
        // being cast to int below.
        if (spanDegrees >= 180) {
            for (int column = firstColumn_; column < firstColumn_ + GridTileGenerator::kTileSide; ++column) {
                consider(place, row, column);
            }
            return;
        }
        const double centre = place.longitude * kStepsPerDegree + kColumns / 2;
        const int span = static_cast<int>(std::ceil(spanDegrees * kStepsPerDegree));
        for (int step = static_cast<int>(std::floor(centre)) - span; step <= static_cast<int>(std::ceil(centre)) + span; ++step) {
            // The second addition is for negative steps, as % keeps the sign: step -1 becomes
            // column 3599, and step 3600 becomes 0.
            const int column = ((step % kColumns) + kColumns) % kColumns;  // across the date line
            if (column >= firstColumn_ && column < firstColumn_ + GridTileGenerator::kTileSide) consider(place, row, column);
        }
    }

    void consider(const GazetteerPlace& place, int row, int column) {
        const double km = kilometresBetween(latitudeOfRow(row), longitudeOfColumn(column), place.latitude, place.longitude);
        if (km > GridTileGenerator::kReachKilometres) return;
        const std::size_t index = static_cast<std::size_t>(row - firstRow_) * GridTileGenerator::kTileSide +
                                  static_cast<std::size_t>(column - firstColumn_);
        // On a tie the place painted first stays, so the gazetteer's order decides.
        if (km >= distance_[index]) return;
        distance_[index] = km;
        uid_[index] = place.uid;
    }

    int firstColumn_;
    int firstRow_;
    std::vector<double> distance_;
    std::vector<std::int64_t> uid_;
};

}  // namespace

std::vector<std::uint8_t> GridTileGenerator::tile(int number) {
    // An invalid number gives an empty vector, whereas a valid tile without places is full size
    // and all zeros.
    if (number < 0 || number >= kTileCount) return {};
    TilePainter painter(number);
    for (const GazetteerPlace& place : Gazetteer::places()) painter.paint(place);
    return painter.bytes();
}

std::optional<std::array<std::uint8_t, 4>> GridTileGenerator::cellFor(std::int64_t uid) {
    if (uid <= 0) return std::nullopt;
    const auto cell = [](std::int64_t base, std::int64_t leading) {
        return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(base >> 16), static_cast<std::uint8_t>(base >> 8),
                                           static_cast<std::uint8_t>(base),
                                           static_cast<std::uint8_t>(255 - 2 * leading)};
    };
    if (uid <= kLargestBase) return cell(uid, 0);
    // The reader writes the leading number in front of all the base's digits, so the base may
    // not start with a 0.
    const std::string digits = std::to_string(uid);
    // Tries the shortest leading part first. For 123456789, 1 and 23456789 fail because the base
    // exceeds 16777215; 12 and 3456789 fit, giving the bytes 52, 191, 21 and 231.
    for (std::size_t split = 1; split <= 3 && split < digits.size(); ++split) {
        if (digits[split] == '0') continue;
        const std::int64_t leading = std::stoll(digits.substr(0, split));
        const std::int64_t base = std::stoll(digits.substr(split));
        if (leading <= kLargestLeading && base <= kLargestBase) return cell(base, leading);
    }
    return std::nullopt;
}

}  // namespace tools
