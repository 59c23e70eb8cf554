#include "platform/graphics/PNGWriter.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace pf {
namespace {

// libdeflate's fastest level: screen pictures come out a sixth smaller than zlib's level 3 made
// them, in two thirds of the time.
constexpr int kLevel = 1;
constexpr std::size_t kChunkBytes = 1u << 20;
constexpr std::array<std::uint8_t, 8> kSignature{137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::uint8_t kNoFilter = 0;

// Memory every byte of which is written before it is read: no clearing first (a screen's rows
// are 4 MB).
struct Buffer {
    explicit Buffer(std::size_t bytes) : data(std::make_unique_for_overwrite<std::uint8_t[]>(bytes)), size(bytes) {}
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size;
};

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// The layout a picture's rows take in the file: PNG holds straight alpha and no filler byte.
std::optional<Image::PixelLayout> fileLayoutOf(Image::PixelLayout layout) {
    using L = Image::PixelLayout;
    switch (layout) {
        case L::Grey8: return L::Grey8;
        case L::RGB8:
        case L::RGBX8: return L::RGB8;
        case L::RGBA8:
        case L::RGBA8Premultiplied: return L::RGBA8;
    }
    return std::nullopt;
}

std::uint8_t colourTypeOf(Image::PixelLayout fileLayout) {
    switch (fileLayout) {
        case Image::PixelLayout::Grey8: return 0;
        case Image::PixelLayout::RGB8: return 2;
        default: return 6;
    }
}

void appendWord(Data& out, std::uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(word >> shift));
}

void appendChunk(Data& out, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
    appendWord(out, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    appendWord(out, libdeflate_crc32(0, out.data() + typeAt, 4 + size));
}

// The rows as the stream holds them, each after its filter byte; rows in another layout than the
// file's are converted on the way. The picture goes with the call.
Buffer filteredRows(Image image, Image::PixelLayout fileLayout) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * Image::bytesPerPixel(fileLayout);
    Buffer rows((rowBytes + 1) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* row = rows.data.get() + (rowBytes + 1) * static_cast<std::size_t>(y);
        row[0] = kNoFilter;
        image.copyRow(y, fileLayout, row + 1);
    }
    return rows;
}

}  // namespace

std::optional<Data> PNGWriter::encode(Image image, std::string* why) {
    try {
        return write(std::move(image), why);
    } catch (const std::exception& e) {
        // Memory for the rows ran out: a failed write, not a crash.
        if (why) *why = std::string("no memory to compress the rows: ") + e.what();
        return std::nullopt;
    }
}

std::optional<Data> PNGWriter::write(Image image, std::string* why) {
    const std::optional<Image::PixelLayout> fileLayout = fileLayoutOf(image.layout());
    if (!fileLayout) {
        if (why) *why = "a picture of an unknown layout";
        return std::nullopt;
    }
    const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(libdeflate_alloc_compressor(kLevel));
    if (!compressor) {
        if (why) *why = "no memory for the compressor";
        return std::nullopt;
    }
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());
    const Buffer rows = filteredRows(std::move(image), *fileLayout);
    const Buffer stream(libdeflate_zlib_compress_bound(compressor.get(), rows.size));
    const std::size_t streamSize =
        libdeflate_zlib_compress(compressor.get(), rows.data.get(), rows.size, stream.data.get(), stream.size);
    if (streamSize == 0) {
        if (why) *why = "the rows did not compress";
        return std::nullopt;
    }

    Data out(kSignature.begin(), kSignature.end());
    out.reserve(streamSize + 128 + 12 * (streamSize / kChunkBytes));
    Data header;
    appendWord(header, width);
    appendWord(header, height);
    // Depth, colour, deflate, filters, no interlace.
    header.insert(header.end(), {8, colourTypeOf(*fileLayout), 0, 0, 0});
    appendChunk(out, "IHDR", header.data(), header.size());
    const std::uint8_t perceptual = 0;
    appendChunk(out, "sRGB", &perceptual, 1);
    for (std::size_t at = 0; at < streamSize; at += kChunkBytes) {
        appendChunk(out, "IDAT", stream.data.get() + at, std::min(kChunkBytes, streamSize - at));
    }
    appendChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace pf
