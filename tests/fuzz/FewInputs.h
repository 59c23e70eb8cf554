#pragma once

// The targets whose input reaches a screen, a save or a written file read every input with the
// reader alone and take only a few on to that costly part: a screen or a save costs a hundred
// readings and more, and the depth of a run comes from the reader. Which inputs go on follows
// from their bytes, so an input saved from a crash in that part takes it again when replayed.
#include <cstddef>
#include <cstdint>

namespace fewinputs {

// FNV-1a of the bytes. Left out of the coverage and the sanitizers' checks: it reads each byte of
// every input once more, and what it finds is no path of the code under test.
__attribute__((no_sanitize("address", "undefined", "coverage"))) inline std::uint32_t hashOf(const std::uint8_t* data, std::size_t size) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t at = 0; at < size; ++at) hash = (hash ^ data[at]) * 16777619u;
    return hash;
}

// Whether these bytes go on: one in `oneIn` of the inputs the reader accepted, and one in sixteen
// times as many of the rest, so that what the costly part does with input it cannot use stays
// covered too.
inline bool chosen(bool accepted, const std::uint8_t* data, std::size_t size, std::uint32_t oneIn) {
    const std::uint32_t every = accepted ? oneIn : oneIn * 16;
    return hashOf(data, size) % every == 0;
}

}  // namespace fewinputs
