#include "platform/graphics/PNGWriter.h"

#define ZLIB_CONST
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <future>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace pf {
namespace {

// The simplified libpng interface's fast mode used this level: files stay the size they were.
constexpr int kLevel = 3;
constexpr unsigned kMostBands = 4;
constexpr std::size_t kChunkBytes = 1u << 20;
constexpr std::array<std::uint8_t, 8> kSignature{137, 80, 78, 71, 13, 10, 26, 10};
// Deflate with a 32 KB window; the check bits make the pair a multiple of 31.
constexpr std::array<std::uint8_t, 2> kZlibHeader{0x78, 0x01};
constexpr std::uint8_t kNoFilter = 0;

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
    const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(4 + size));
    appendWord(out, static_cast<std::uint32_t>(crc));
}

// One band of rows as raw deflate: each but the last band ends on a sync flush, so the next
// band's blocks follow on a byte boundary and the bands read as one stream.
struct Band {
    Data deflated;
    uLong adler = 1;  // Adler-32 of nothing
    std::size_t rawBytes = 0;
    bool ok = false;
};

class BandCompressor {
public:
    explicit BandCompressor(std::size_t expected) { out_.resize(std::max<std::size_t>(expected, 4096)); }
    ~BandCompressor() {
        if (started_) deflateEnd(&z_);
    }
    BandCompressor(const BandCompressor&) = delete;
    BandCompressor& operator=(const BandCompressor&) = delete;

    bool start() {
        started_ = deflateInit2(&z_, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        return started_;
    }
    bool add(const std::uint8_t* bytes, std::size_t size) {
        z_.next_in = bytes;
        z_.avail_in = static_cast<uInt>(size);
        while (z_.avail_in > 0) {
            if (!step(Z_NO_FLUSH)) return false;
        }
        return true;
    }
    bool finish(bool last) {
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            const int code = deflateInto(flush);
            if (code == Z_STREAM_END) break;
            if (code != Z_OK && code != Z_BUF_ERROR) return false;
            // Room left over means the flush is complete; a finish that leaves room is stuck.
            if (z_.avail_out > 0) {
                if (!last) break;
                return false;
            }
        }
        out_.resize(written_);
        return true;
    }
    Data take() { return std::move(out_); }

private:
    // Z_BUF_ERROR only says the output was full: the next call brings more room.
    bool step(int flush) {
        const int code = deflateInto(flush);
        return code == Z_OK || (code == Z_BUF_ERROR && z_.avail_out == 0);
    }
    int deflateInto(int flush) {
        if (written_ == out_.size()) out_.resize(out_.size() * 2);
        z_.next_out = out_.data() + written_;
        z_.avail_out = static_cast<uInt>(std::min<std::size_t>(out_.size() - written_, UINT32_MAX));
        const uInt before = z_.avail_out;
        const int code = deflate(&z_, flush);
        written_ += before - z_.avail_out;
        return code;
    }

    z_stream z_{};
    bool started_ = false;
    Data out_;
    std::size_t written_ = 0;
};

// Rows in another layout than the file's are converted here, one at a time, so the conversion
// runs in the bands too and no converted copy of the picture is made.
Band compressRows(const Image& image, Image::PixelLayout fileLayout, int first, int end, bool last) {
    Band band;
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * Image::bytesPerPixel(fileLayout);
    band.rawBytes = (rowBytes + 1) * static_cast<std::size_t>(end - first);
    // Screens shrink to a twentieth or less; the buffer grows when a picture does not.
    BandCompressor compressor(band.rawBytes / 16);
    if (!compressor.start()) return band;
    const bool converting = image.layout() != fileLayout;
    Data converted(converting ? rowBytes : 0);
    for (int y = first; y < end; ++y) {
        const std::uint8_t* row = image.row(y);
        if (converting) {
            image.copyRow(y, fileLayout, converted.data());
            row = converted.data();
        }
        band.adler = libdeflate_adler32(static_cast<std::uint32_t>(band.adler), &kNoFilter, 1);
        band.adler = libdeflate_adler32(static_cast<std::uint32_t>(band.adler), row, rowBytes);
        if (!compressor.add(&kNoFilter, 1) || !compressor.add(row, rowBytes)) return band;
    }
    if (!compressor.finish(last)) return band;
    band.deflated = compressor.take();
    band.ok = true;
    return band;
}

std::vector<Band> compressBands(const Image& image, Image::PixelLayout fileLayout, unsigned count) {
    const int height = image.height();
    const auto firstRow = [&](unsigned band) { return static_cast<int>(static_cast<long long>(height) * band / count); };
    std::vector<std::future<Band>> others;
    std::vector<Band> bands(count);
    for (unsigned k = 1; k < count; ++k) {
        try {
            others.push_back(std::async(std::launch::async, compressRows, std::cref(image), fileLayout, firstRow(k),
                                        firstRow(k + 1), k + 1 == count));
        } catch (const std::system_error&) {
            // No thread to be had: this band is compressed here, after the first.
            others.emplace_back();
        }
    }
    bands[0] = compressRows(image, fileLayout, 0, firstRow(1), count == 1);
    for (unsigned k = 1; k < count; ++k) {
        std::future<Band>& pending = others[k - 1];
        bands[k] = pending.valid() ? pending.get()
                                   : compressRows(image, fileLayout, firstRow(k), firstRow(k + 1), k + 1 == count);
    }
    return bands;
}

unsigned bandCountFor(const Image& image) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * image.bytesPerPixel() + 1;
    if (rowBytes * static_cast<std::size_t>(image.height()) < PNGWriter::kBandedBytes) return 1;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min({cores, kMostBands, static_cast<unsigned>(image.height())});
}

}  // namespace

std::optional<Data> PNGWriter::encode(const Image& image, std::string* why) {
    return encode(image, bandCountFor(image), why);
}

std::optional<Data> PNGWriter::encode(const Image& image, unsigned bands, std::string* why) {
    try {
        return write(image, std::clamp(bands, 1u, static_cast<unsigned>(image.height())), why);
    } catch (const std::exception& e) {
        // Memory for the rows or a band's thread ran out: a failed write, not a crash.
        if (why) *why = std::string("no memory to compress the rows: ") + e.what();
        return std::nullopt;
    }
}

std::optional<Data> PNGWriter::write(const Image& image, unsigned bandCount, std::string* why) {
    const std::optional<Image::PixelLayout> fileLayout = fileLayoutOf(image.layout());
    if (!fileLayout) {
        if (why) *why = "a picture of an unknown layout";
        return std::nullopt;
    }
    std::vector<Band> bands = compressBands(image, *fileLayout, bandCount);
    if (!std::all_of(bands.begin(), bands.end(), [](const Band& band) { return band.ok; })) {
        if (why) *why = "zlib refused the rows";
        return std::nullopt;
    }
    Data stream(kZlibHeader.begin(), kZlibHeader.end());
    uLong adler = bands.front().adler;
    for (std::size_t k = 0; k < bands.size(); ++k) {
        if (k > 0) adler = adler32_combine(adler, bands[k].adler, static_cast<z_off_t>(bands[k].rawBytes));
        stream.insert(stream.end(), bands[k].deflated.begin(), bands[k].deflated.end());
    }
    appendWord(stream, static_cast<std::uint32_t>(adler));

    Data out(kSignature.begin(), kSignature.end());
    out.reserve(stream.size() + 128 + 12 * (stream.size() / kChunkBytes));
    Data header;
    appendWord(header, static_cast<std::uint32_t>(image.width()));
    appendWord(header, static_cast<std::uint32_t>(image.height()));
    // Depth, colour, deflate, filters, no interlace.
    header.insert(header.end(), {8, colourTypeOf(*fileLayout), 0, 0, 0});
    appendChunk(out, "IHDR", header.data(), header.size());
    const std::uint8_t perceptual = 0;
    appendChunk(out, "sRGB", &perceptual, 1);
    for (std::size_t at = 0; at < stream.size(); at += kChunkBytes) {
        appendChunk(out, "IDAT", stream.data() + at, std::min(kChunkBytes, stream.size() - at));
    }
    appendChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace pf
