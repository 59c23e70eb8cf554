#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vbase {

// A tile container held in memory: its header, its level table (right after the header) and the
// whole block, which bounds every read through the accessors below.
struct MipmapFile {
    std::uint32_t magic = 0;
    std::uint32_t levelCount = 0;
    std::span<const std::uint8_t> levels;
    std::span<const std::uint8_t> bytes;

    // The little-endian 32-bit word at `offset` from the first byte, when all four bytes are inside.
    std::optional<std::uint32_t> wordAt(std::uint64_t offset) const;
};

// The view of `bytes`; a block shorter than the header gives a view without levels.
MipmapFile GetMipmapFile(std::span<const std::uint8_t> bytes);

// The length of entry `entry` of level `level`, with `*data` at its first byte; 0 and no address
// for a level or entry that does not exist or whose record or bytes lie outside the block.
std::int32_t GetMipmapData(const MipmapFile& file, std::int32_t level, std::int32_t entry, const std::uint8_t** data);

}  // namespace vbase
