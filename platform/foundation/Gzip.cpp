/*
 * Turns whole in-memory buffers into gzip data and back through zlib. Each direction holds its
 * zlib state in a small stack object that sets up in its constructor and tears down on whichever
 * return is taken. Decompression pulls output through a fixed chunk in a loop, since the final
 * size is unknown, while compression sizes its buffer first and finishes in one call. Failures
 * from both go through one helper that logs, fills the caller's error and yields the empty
 * optional.
 */
#include "platform/foundation/Gzip.h"

#include <algorithm>
#include <limits>
#include <string>

#include <zlib.h>

#include "platform/foundation/Log.h"

namespace pf {

namespace {

// 15 window bits plus 32: zlib or gzip header, whichever the stream has.
constexpr int kInflateWindowBits = 15 + 32;
// 15 window bits plus 16: gzip wrapper.
constexpr int kDeflateWindowBits = 15 + 16;
constexpr int kMemoryLevel = 8;
constexpr std::size_t kChunk = 64 * 1024;

// The zeroed stream_ makes zlib use its default allocators. Copying is deleted because zlib's
// internal state points back at its z_stream, and two owners would end it twice. inflateEnd runs
// only after a successful init.
class InflateStream {
public:
    InflateStream() { ok_ = inflateInit2(&stream_, kInflateWindowBits) == Z_OK; }
    ~InflateStream() {
        if (ok_) inflateEnd(&stream_);
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
    bool ok() const { return ok_; }
    z_stream& get() { return stream_; }

private:
    z_stream stream_{};
    bool ok_ = false;
};

class DeflateStream {
public:
    DeflateStream() {
        ok_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kDeflateWindowBits, kMemoryLevel,
                           Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~DeflateStream() {
        if (ok_) deflateEnd(&stream_);
    }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;
    bool ok() const { return ok_; }
    z_stream& get() { return stream_; }

private:
    z_stream stream_{};
    bool ok_ = false;
};

std::nullopt_t fail(Error* error, Gzip::ErrorCode code, const std::string& why) {
    Log::write("gzip: " + why);
    if (error) *error = Error::withDescription(Gzip::kErrorDomain, code, why);
    return std::nullopt;
}

// The length test comes first so that both magic bytes can be read; a lone trailing byte counts as
// no member.
bool startsAnotherMember(const z_stream& s) {
    return s.avail_in >= 2 && s.next_in[0] == 0x1f && s.next_in[1] == 0x8b;
}

}  // namespace

std::optional<Data> Gzip::inflate(const Data& input, Error* error, std::size_t maximumSize) {
    if (input.empty()) return Data{};
    // avail_in is a uInt, so a larger size would be cut by the cast below.
    if (input.size() > std::numeric_limits<uInt>::max()) return fail(error, kTooLarge, "input too large");
    InflateStream stream;
    if (!stream.ok()) return fail(error, kZlibFailure, "inflate could not start");
    z_stream& s = stream.get();
    s.next_in = const_cast<Bytef*>(input.data());
    s.avail_in = static_cast<uInt>(input.size());

    Data output;
    Bytef chunk[kChunk];
    for (;;) {
        s.next_out = chunk;
        s.avail_out = kChunk;
        int status = ::inflate(&s, Z_NO_FLUSH);
        std::size_t produced = kChunk - s.avail_out;
        // Checked before appending, and over all members together: with a cap of 100000, a first
        // chunk of 65536 is kept and a second full one (131072) fails.
        if (output.size() + produced > maximumSize)
            return fail(error, kTooLarge, "inflated data exceeds " + std::to_string(maximumSize) + " bytes");
        output.insert(output.end(), chunk, chunk + produced);

        if (status == Z_STREAM_END) {
            if (!startsAnotherMember(s)) return output;
            // The reset keeps next_in and avail_in, so reading goes on at the next member's
            // header.
            if (inflateReset(&s) != Z_OK) return fail(error, kCorruptStream, "cannot read next gzip member");
            continue;
        }
        if (status == Z_OK) continue;
        // Input that ends early first returns Z_OK; the next call can make no progress and lands
        // here.
        if (status == Z_BUF_ERROR && s.avail_in == 0) return fail(error, kTruncatedStream, "truncated stream");
        if (status == Z_MEM_ERROR) return fail(error, kZlibFailure, "out of memory");
        return fail(error, kCorruptStream, std::string("corrupt stream: ") + (s.msg ? s.msg : "unknown"));
    }
}

std::optional<Data> Gzip::deflate(const Data& input, Error* error) {
    if (input.empty()) return Data{};
    if (input.size() > std::numeric_limits<uInt>::max()) return fail(error, kTooLarge, "input too large");
    DeflateStream stream;
    if (!stream.ok()) return fail(error, kZlibFailure, "deflate could not start");
    z_stream& s = stream.get();
    // deflateBound gives room for the whole stream, so one "finish" call completes it.
    Data output(deflateBound(&s, static_cast<uLong>(input.size())));
    s.next_in = const_cast<Bytef*>(input.data());
    s.avail_in = static_cast<uInt>(input.size());
    s.next_out = output.data();
    s.avail_out = static_cast<uInt>(output.size());
    if (::deflate(&s, Z_FINISH) != Z_STREAM_END) return fail(error, kZlibFailure, "deflate did not finish");
    // Cuts the buffer from the upper bound to the bytes really written.
    output.resize(s.total_out);
    return output;
}

}  // namespace pf
