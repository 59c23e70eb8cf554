/*
 * Reads the level and entry tables of a tile container in memory without copying them.
 * GetMipmapFile makes a view over the caller's bytes, which must outlive it, and GetMipmapData
 * follows a level record to its entry table and on to the entry's bytes, with the table words
 * passing through the bounds check of wordAt.
 */
#include "VeltranoBaseFramework/maps/tiles/MipmapFile.h"

#include <limits>

#include "VeltranoBaseFramework/maps/tiles/OVGContainer.h"

namespace vbase {

std::optional<std::uint32_t> MipmapFile::wordAt(std::uint64_t offset) const {
    // The subtraction comes after the offset check, so it cannot wrap: in 10 bytes offset 6 is
    // read and offset 7 is not.
    if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
    const std::uint8_t* p = bytes.data() + offset;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

MipmapFile GetMipmapFile(std::span<const std::uint8_t> bytes) {
    MipmapFile file;
    file.bytes = bytes;
    if (bytes.size() < OVGContainer::kHeaderSize) return file;
    file.magic = *file.wordAt(0);
    file.levelCount = *file.wordAt(4);
    file.levels = bytes.subspan(OVGContainer::kHeaderSize);
    return file;
}

std::int32_t GetMipmapData(const MipmapFile& file, std::int32_t level, std::int32_t entry, const std::uint8_t** data) {
    if (data) *data = nullptr;
    if (level < 0 || static_cast<std::uint32_t>(level) >= file.levelCount || entry < 0) return 0;
    // Level 2 has its record at 8 + 16 * 2 = 40, its table offset at 48 and its entry count at 52.
    const std::uint64_t levelRecord =
        OVGContainer::kHeaderSize + OVGContainer::kLevelRecordSize * static_cast<std::uint64_t>(level);
    const std::optional<std::uint32_t> tableOffset = file.wordAt(levelRecord + 8);
    const std::optional<std::uint32_t> entryCount = file.wordAt(levelRecord + 12);
    // A count with the top bit set turns negative here, so no entry number is below it.
    if (!tableOffset || !entryCount || entry >= static_cast<std::int32_t>(*entryCount)) return 0;
    const std::uint64_t entryRecord = *tableOffset + OVGContainer::kEntryRecordSize * static_cast<std::uint64_t>(entry);
    const std::optional<std::uint32_t> offset = file.wordAt(entryRecord);
    const std::optional<std::uint32_t> length = file.wordAt(entryRecord + 4);
    if (!offset || !length || *length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return 0;
    if (static_cast<std::uint64_t>(*offset) + *length > file.bytes.size()) return 0;
    if (data) *data = file.bytes.data() + *offset;
    return static_cast<std::int32_t>(*length);
}

}  // namespace vbase
