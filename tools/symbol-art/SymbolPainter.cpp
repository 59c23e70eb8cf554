/*
 * Turns a layer name into a picture. paint() makes a canvas and flips it, then draw() finds the
 * art function that fits the name and passes it the digits as arguments. The parsing helpers
 * answer none for a malformed name, or 0 where a single digit is wanted; draw() then falls through
 * to false, which paint() hands on as no image.
 */
#include "tools/symbol-art/SymbolPainter.h"

#include <cctype>

#include "platform/graphics/BitmapContext.h"
#include "tools/symbol-art/CelestialArt.h"
#include "tools/symbol-art/CloudArt.h"
#include "tools/symbol-art/PrecipitationArt.h"
#include "tools/symbol-art/WarningArt.h"

namespace symbolart {
namespace {

// The digits after `prefix` when the name is the prefix and `count` digits, else none.
std::optional<std::string> digitsAfter(const std::string& name, const std::string& prefix, std::size_t count) {
    // The length must fit exactly, so "moon12" is refused where one digit is wanted.
    if (name.size() != prefix.size() + count || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string digits = name.substr(prefix.size());
    for (const char c : digits) {
        // isdigit() is undefined for negative values other than EOF, and a plain char can be
        // negative; hence the cast.
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    return digits;
}

std::optional<PrecipitationArt::Kind> precipitationKind(const std::string& name) {
    const std::string noshadow = "noshadow_";
    const bool shadow = name.compare(0, noshadow.size(), noshadow) != 0;
    // The prefix is cut off only once it has matched, so substr() cannot start past the end of a
    // short name. "noshadow_prec3102" becomes kind 3, intensity 1, no shower, thunder, no shadow.
    const std::optional<std::string> d = digitsAfter(shadow ? name : name.substr(noshadow.size()), "prec", 4);
    if (!d) return std::nullopt;
    const int kind = (*d)[0] - '0', intensity = (*d)[1] - '0', shower = (*d)[2] - '0', thunder = (*d)[3] - '0';
    if (kind < 1 || kind > 4 || intensity < 1 || intensity > 3 || shower > 1 || (thunder != 0 && thunder != 2)) {
        return std::nullopt;
    }
    return PrecipitationArt::Kind{kind, intensity, shower == 1, thunder == 2, shadow};
}

// 0 stands for no match. It lies outside the ranges draw() accepts, so "moon0" and a foreign name
// are refused alike.
int digit(const std::optional<std::string>& digits) { return digits ? (*digits)[0] - '0' : 0; }

}  // namespace

std::optional<pf::Image> SymbolPainter::paint(const std::string& name) const {
    const int side = static_cast<int>(style_.side);
    std::optional<pf::BitmapContext> canvas =
        pf::BitmapContext::create(side, side, pf::BitmapContext::Format::PremultipliedARGB);
    if (!canvas) return std::nullopt;
    // The art is drawn with y pointing down from the top-left corner, as text wants it.
    canvas->translate(0, side);
    // After both steps a point (x, y) lands at (x, side - y). The move must come before the flip,
    // or the art would fall outside the canvas.
    canvas->scale(1, -1);
    if (!draw(name, *canvas)) return std::nullopt;
    return canvas->makeImage();
}

bool SymbolPainter::draw(const std::string& name, pf::GraphicsContext& context) const {
    if (name == "sun") {
        CelestialArt::sun(context, style_);
        return true;
    }
    if (name == "storm") {
        WarningArt::storm(context, style_);
        return true;
    }
    // precipitationKind() would refuse this name and "prec9999", as its first digit must be 1 to
    // 4, so both are matched whole.
    if (name == "prec9991") {
        PrecipitationArt::lightning(context, style_);
        return true;
    }
    if (name == "prec9999") {
        PrecipitationArt::unknown(context, style_);
        return true;
    }
    if (const int phase = digit(digitsAfter(name, "moon", 1)); phase >= 1 && phase <= 8) {
        CelestialArt::moon(context, style_, phase);
        return true;
    }
    if (const int amount = digit(digitsAfter(name, "cloud", 1)); amount >= 1 && amount <= 8) {
        CloudArt::cloud(context, style_, amount);
        return true;
    }
    if (const int level = digit(digitsAfter(name, "warn", 1)); level >= 1 && level <= 9) {
        WarningArt::warning(context, style_, level);
        return true;
    }
    if (const std::optional<PrecipitationArt::Kind> kind = precipitationKind(name)) {
        PrecipitationArt::precipitation(context, style_, *kind);
        return true;
    }
    return false;
}

}  // namespace symbolart
