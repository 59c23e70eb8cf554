/*
 * Checks packed tile containers and builds one four-channel picture out of four grey ones.
 * validateOVG tests the header, then the level table, then the entries of each level, and stops at
 * the first problem with a log line; the level checks depend on that order because they read table
 * words without testing them. createImageFromOVG validates first, decodes the first entry of
 * levels 0 to 3 into planes and interleaves them.
 */
#include "VeltranoBaseFramework/maps/tiles/OVGContainer.h"

#include <algorithm>
#include <array>
#include <string>

#include "VeltranoBaseFramework/maps/tiles/MipmapFile.h"
#include "platform/foundation/Log.h"

namespace vbase {
namespace {

constexpr int kPlaneCount = 4;
constexpr std::uint32_t kMinimumPlaneLevels = 4;
constexpr std::uint32_t kMaximumPlaneLevels = 6;

bool refuse(const std::string& why) {
    pf::Log::write("tile container: " + why);
    return false;
}

// Returns std::nullopt itself so that it can end functions with different optional types, here
// ImageData and pf::Image.
std::nullopt_t nothing(const std::string& why) {
    pf::Log::write("tile container picture: " + why);
    return std::nullopt;
}

bool entryIsInside(const MipmapFile& file, std::uint64_t record) {
    const std::optional<std::uint32_t> offset = file.wordAt(record);
    const std::optional<std::uint32_t> length = file.wordAt(record + 4);
    // An entry may end exactly at the last byte: offset 90 with length 10 fits a block of 100
    // bytes.
    return offset && length && static_cast<std::uint64_t>(*offset) + *length <= file.bytes.size();
}

bool levelIsValid(const MipmapFile& file, std::uint32_t level) {
    const std::uint64_t record = OVGContainer::kHeaderSize + OVGContainer::kLevelRecordSize * level;
    // The words are dereferenced untested, so validateOVG must have shown first that the whole
    // level table is inside the block. For level 3 the record starts at 8 + 16 * 3 = 56 and these
    // words at 60, 64 and 68.
    const auto secondWord = static_cast<std::int32_t>(*file.wordAt(record + 4));
    const std::uint32_t tableOffset = *file.wordAt(record + 8);
    const auto entryCount = static_cast<std::int32_t>(*file.wordAt(record + 12));
    const std::string where = "level " + std::to_string(level) + ": ";
    if (secondWord > OVGContainer::kMaximumSecondWord) return refuse(where + "second word " + std::to_string(secondWord));
    if (entryCount > OVGContainer::kMaximumEntryCount) return refuse(where + std::to_string(entryCount) + " entries");
    for (std::int32_t entry = 0; entry < entryCount; ++entry) {
        const std::uint64_t entryRecord =
            tableOffset + OVGContainer::kEntryRecordSize * static_cast<std::uint64_t>(entry);
        if (!entryIsInside(file, entryRecord)) return refuse(where + "entry " + std::to_string(entry) + " outside");
    }
    return true;
}

// The first entry of `level` read as a grey plane; an empty block when the level has none.
std::optional<ImageData> planeOfLevel(const MipmapFile& file, std::int32_t level) {
    const std::uint8_t* data = nullptr;
    const std::int32_t length = GetMipmapData(file, level, 0, &data);
    // GetMipmapData leaves the pointer null for a missing entry, and no range is formed from it
    // then.
    const pf::Data encoded = data ? pf::Data(data, data + length) : pf::Data();
    std::optional<pf::Image> picture = pf::Image::decode(encoded);
    if (!picture) return nothing("plane " + std::to_string(level) + " does not decode");
    ImageData plane = OVGContainer::createImageDataFromImage(*picture, true);
    if (plane.bytes.empty()) return nothing("plane " + std::to_string(level) + " is no 8-bit grey picture");
    return plane;
}

}  // namespace

bool OVGContainer::validateOVG(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) return refuse(std::to_string(bytes.size()) + " bytes are no header");
    const MipmapFile file = GetMipmapFile(bytes);
    if (file.magic != kMagic) return refuse("no container signature");
    if (file.levelCount > kMaximumLevelCount) return refuse(std::to_string(file.levelCount) + " levels");
    // The cap on levels is tested first, so the table ends at byte 8 + 16 * 24 = 392 at the
    // latest.
    const std::uint64_t tableEnd = kHeaderSize + kLevelRecordSize * static_cast<std::uint64_t>(file.levelCount);
    if (tableEnd > bytes.size()) return refuse("level table past the end");
    for (std::uint32_t level = 0; level < file.levelCount; ++level) {
        if (!levelIsValid(file, level)) return false;
    }
    return true;
}

std::optional<pf::Image> OVGContainer::createImageFromOVG(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return nothing("no bytes");
    if (!validateOVG(bytes)) return std::nullopt;
    const MipmapFile file = GetMipmapFile(bytes);
    // Levels 4 and 5 may be present; they are validated but take no part in the picture.
    if (file.levelCount < kMinimumPlaneLevels || file.levelCount > kMaximumPlaneLevels) {
        return nothing(std::to_string(file.levelCount) + " levels");
    }
    std::array<ImageData, kPlaneCount> planes;
    for (int level = 0; level < kPlaneCount; ++level) {
        std::optional<ImageData> plane = planeOfLevel(file, level);
        if (!plane) return std::nullopt;
        // Plane 0 sets the size for the others. Since each plane holds exactly width times height
        // bytes, one count then serves all four.
        if (level > 0 && (plane->width != planes[0].width || plane->height != planes[0].height)) {
            return nothing("plane " + std::to_string(level) + " differs in size");
        }
        planes[level] = std::move(*plane);
    }
    const std::int32_t width = planes[0].width;
    const std::int32_t height = planes[0].height;
    const std::size_t count = planes[0].bytes.size();
    pf::Data pixels(count * kPlaneCount);
    MapInterleave4Bytes(pixels, planes[0].bytes, planes[1].bytes, planes[2].bytes, planes[3].bytes,
                        static_cast<std::int32_t>(count));
    const std::size_t bytesPerRow = static_cast<std::size_t>(width) * kPlaneCount;
    return pf::Image::fromPixels(width, height, pf::Image::PixelLayout::RGBX8, bytesPerRow, std::move(pixels));
}

ImageData OVGContainer::createImageDataFromImage(const pf::Image& image, bool loadAsGrayscale) {
    ImageData samples{image.width(), image.height(), {}};
    constexpr std::uint64_t kBitsPerComponent = 8;
    const std::uint64_t expected = static_cast<std::uint64_t>(image.height()) * static_cast<std::uint64_t>(image.width()) *
                                   (kBitsPerComponent / 8) * (loadAsGrayscale ? 1 : 4);
    // A 256 x 256 picture needs 65536 bytes as grey and 262144 otherwise. On a mismatch the width
    // and height stay set and the bytes stay empty, which is what planeOfLevel tests.
    if (image.bytes().empty() || image.bytes().size() != expected) return samples;
    samples.bytes = image.bytes();
    return samples;
}

void MapInterleave4Bytes(std::span<std::uint8_t> target, std::span<const std::uint8_t> a,
                         std::span<const std::uint8_t> b, std::span<const std::uint8_t> c,
                         std::span<const std::uint8_t> d, std::int32_t count) {
    // A negative count has to leave before the cast to std::size_t, which would make it huge.
    if (count <= 0) return;
    // A target of 10 bytes has room for two whole groups, and its last two bytes stay untouched.
    const std::size_t fits = std::min({target.size() / 4, a.size(), b.size(), c.size(), d.size()});
    const std::size_t groups = std::min(static_cast<std::size_t>(count), fits);
    for (std::size_t i = 0; i < groups; ++i) {
        target[4 * i] = a[i];
        target[4 * i + 1] = b[i];
        target[4 * i + 2] = c[i];
        target[4 * i + 3] = d[i];
    }
}

}  // namespace vbase
