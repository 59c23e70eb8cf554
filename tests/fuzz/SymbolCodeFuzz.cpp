// Composes the weather symbol of any 64-bit code, size, screen scale and date: the answer is an
// image of that size in points at the instance's scale, or none; never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"

namespace {

// Reads the next bytes of the input as a value, zeros past its end.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    template <class T>
    T next() {
        T value{};
        const std::size_t n = std::min(sizeof(T), size_ - offset_);
        if (n > 0) std::memcpy(&value, data_ + offset_, n);
        offset_ += n;
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// Any side, folded into a few hundred points so that a run stays cheap; negatives, zero and
// non-numbers pass as they are.
double side(double raw) {
    if (!std::isfinite(raw) || raw <= 0) return raw;
    return raw == 1000 ? raw : std::fmod(raw, 160.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader input(data, size);
    const auto code = input.next<std::int64_t>();
    const pf::Size requested{side(input.next<double>()), side(input.next<double>())};
    const double winscale = 1 + input.next<std::uint8_t>() % 3;
    const double keyScale = input.next<double>();
    const auto flags = input.next<std::uint8_t>();
    const double seconds = input.next<double>();
    const std::optional<pf::Date> date = flags & 1 ? std::optional<pf::Date>(pf::Date(seconds)) : std::nullopt;

    vui::OVCompoundSymbol symbol;
    symbol.setWinscale(winscale);
    symbol.setIgnoreCelestrial(flags & 2);
    (void)symbol.cacheKeyForCode(code, date, requested, keyScale);
    const std::optional<pf::Image> image = symbol.symbolForCode(code, requested, date, keyScale);
    // A second code on the same instance must not carry state into the first's picture size.
    const std::optional<pf::Image> again = symbol.symbolForCode(code ^ 0x5a5a, requested, date, keyScale);
    if (image.has_value() != again.has_value()) __builtin_trap();
    if (!image) return 0;
    const pf::Size expected = requested.width == 1000 && requested.height == 1000 ? pf::Size{64, 64} : requested;
    if (image->scale() != winscale) __builtin_trap();
    if (std::abs(image->width() - expected.width * winscale) > 0.5001) __builtin_trap();
    if (std::abs(image->height() - expected.height * winscale) > 0.5001) __builtin_trap();
    if (symbol.moonphase() < 1 || symbol.moonphase() > 8) __builtin_trap();
    return 0;
}
