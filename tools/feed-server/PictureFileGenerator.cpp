#include "tools/feed-server/PictureFileGenerator.h"

#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string_view>

namespace tools {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Colour {
    std::uint8_t red, green, blue;
};

Colour colourOf(const std::string& kind) {
    if (kind == "satellit") return {235, 235, 240};
    if (kind.starts_with("prog")) return {250, 160, 40};
    if (kind == "precradar") return {40, 120, 250};
    return {40, 200, 90};
}

void appendBigEndian(pf::Data& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// One PNG chunk: length, type, data and the CRC of type and data.
void appendChunk(pf::Data& out, std::string_view type, const pf::Data& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Rows of RGBA pixels, each behind the filter byte 0.
pf::Data scanlines(const Colour& colour, double centreX, double centreY, double radius) {
    pf::Data rows;
    rows.reserve(static_cast<std::size_t>(PictureFileGenerator::kSize) * (1 + 4 * PictureFileGenerator::kSize));
    for (int y = 0; y < PictureFileGenerator::kSize; ++y) {
        rows.push_back(0);
        for (int x = 0; x < PictureFileGenerator::kSize; ++x) {
            const double distance = std::hypot(x - centreX, y - centreY) / radius;
            const double alpha = distance >= 1 ? 0 : 200 * (1 - distance * distance);
            rows.insert(rows.end(), {colour.red, colour.green, colour.blue, static_cast<std::uint8_t>(alpha)});
        }
    }
    return rows;
}

// Where an area's drift starts, in degrees; the same on every machine.
unsigned startOf(const std::string& area) {
    return std::accumulate(area.begin(), area.end(), 0u, [](unsigned sum, char c) { return sum * 31 + static_cast<unsigned char>(c); }) % 360;
}

}  // namespace

pf::Data PictureFileGenerator::png(const std::string& kind, const std::string& area, pf::Date time) {
    // One turn of the drift a day; the area only shifts where it starts.
    const double phase = 2 * kPi * (std::fmod(time.timeIntervalSince1970(), 86400) / 86400 +
                                    static_cast<double>(startOf(area)) / 360);
    const double half = kSize / 2.0;
    const pf::Data rows = scanlines(colourOf(kind), half + 0.3 * kSize * std::cos(phase),
                                    half + 0.3 * kSize * std::sin(phase), kind == "satellit" ? 0.45 * kSize : 0.3 * kSize);

    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    pf::Data packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    packed.resize(packedSize);

    pf::Data header;
    appendBigEndian(header, kSize);
    appendBigEndian(header, kSize);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace

    pf::Data out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", {});
    return out;
}

}  // namespace tools
