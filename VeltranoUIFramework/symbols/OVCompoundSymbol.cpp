/*
 * Composes a weather picture from the decimal digits of a code by drawing named images over each
 * other in a bitmap. symbolForCode decodes the code into member flags, derives a rectangle for
 * each movable layer from those flags, then looks up and draws the layers. The steps share their
 * results through members, so the date must be stored before the sun and moon setup, and the setup
 * must run before placement and naming. With caching on, the cache is asked between decoding and
 * placement, and a finished picture is stored under the same key.
 */
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"

#include <cmath>

#include "VeltranoBaseFramework/data/astro/MoonCalculations.h"
#include "VeltranoUIFramework/image/PixelCanvas.h"
#include "VeltranoUIFramework/symbols/OVWeatherSymbols.h"
#include "platform/foundation/Format.h"
#include "platform/ui/view/Screen.h"

namespace vui {
namespace {

// The parts of a code; a negative (missing) code has none of them.
struct CodeParts {
    bool present;
    // Remainders that keep the last six, five, two and one digits: 1234567 gives m 234567, p
    // 34567, r 67 and w 7.
    std::uint64_t code, m, p, r, w;
};

CodeParts parts(std::int64_t code) {
    // Tested before the cast, because a negative number would wrap to a huge unsigned one with
    // meaningless digits.
    if (code < 0) return {false, 0, 0, 0, 0, 0};
    const auto c = static_cast<std::uint64_t>(code);
    return {true, c, c % 1000000, c % 100000, c % 100, c % 10};
}

}  // namespace

OVCompoundSymbol::OVCompoundSymbol() : winscale_(pf::ui::Screen::mainScreen().scale()) {}

// Zero, negative, infinite and NaN values are ignored and the old scale stays, as the canvas size
// is multiplied by it.
void OVCompoundSymbol::setWinscale(double scale) {
    if (std::isfinite(scale) && scale > 0) winscale_ = scale;
}

// Positive ages run through phases 1 to 5 and negative ones back from 5 to 8: 50 gives 3, −50
// gives 7. The edges belong to the range further from zero, so 3 is already phase 2 and −3 phase
// 8.
int OVCompoundSymbol::moonphaseForAge(double m) {
    if ((m >= 0 && m < 3) || (m > -3 && m < 0)) return 1;
    if (m >= 3 && m < 46) return 2;
    if (m >= 46 && m < 54) return 3;
    if (m >= 54 && m < 96.1) return 4;
    if (m >= 96.1 || m <= -96.1) return 5;
    if (m > -96.1 && m <= -54) return 6;
    if (m > -54 && m <= -46) return 7;
    return 8;  // −46 < m ≤ −3, and an age that is no number
}

void OVCompoundSymbol::setupLightningForSymbol(std::int64_t code) {
    const CodeParts c = parts(code);
    // Every code decides anew: a reused instance carries no lightning over from the last symbol.
    lightning_ = c.present && ((c.r >= 20 && c.r <= 59) || (c.r >= 10 && c.r <= 19 && c.p > 99909));
}

void OVCompoundSymbol::setupPrecipitationForSymbol(std::int64_t code) {
    const CodeParts c = parts(code);
    precipitation_ = c.present && c.p >= 10000 && c.p <= 99989;
}

void OVCompoundSymbol::setupCloudForSymbol(std::int64_t code) {
    const CodeParts c = parts(code);
    // Integer division leaves the sixth digit from the right: 234567 gives 2. A 9 comes only from
    // exactly 900000; 900001 and up count as 0.
    cloud_ = c.present && c.m >= 100000 && c.m <= 900000 ? static_cast<unsigned long>(c.m / 100000) : 0;
}

void OVCompoundSymbol::setupCelestrialForSymbol(std::int64_t code) {
    const CodeParts c = parts(code);
    if (!c.present || c.code < 1000000 || c.code > 9000000) {
        celestrial_ = sun_ = moon_ = false;
        return;
    }
    celestrial_ = true;
    if (c.code <= 1999999) {
        sun_ = true;
        moon_ = false;
        return;
    }
    sun_ = false;
    moon_ = true;
    // Reads date_, so a caller must store the date first. Sun codes leave moonphase_ at its former
    // value.
    moonphase_ = date_ ? moonphaseForAge(vbase::MoonCalculations::currentMoonForDate(*date_)) : 8;
}

void OVCompoundSymbol::prepareInstanceForSymbolCode(std::int64_t code) {
    setupLightningForSymbol(code);
    setupPrecipitationForSymbol(code);
    setupCloudForSymbol(code);
    setupCelestrialForSymbol(code);
}

// Centres only a rectangle that starts out as the canvas: 100 × 100 at factor 0.8 becomes 80 × 80
// at (10, 10).
pf::Rect OVCompoundSymbol::scaleAndCenter(const pf::Rect& rect, double factor, const pf::Rect& canvas) {
    return {rect.x * factor + (1 - factor) * canvas.width / 2, rect.y * factor + (1 - factor) * canvas.height / 2,
            rect.width * factor, rect.height * factor};
}

// Shifts by the distance from the canvas centre to the point, so `rect` must already be centred.
// On a 100 × 100 canvas the point (40, 37.5) moves it 10 left and 12.5 up.
pf::Rect OVCompoundSymbol::positionAtCenter(const pf::Rect& rect, const pf::Point& point, const pf::Rect& canvas) {
    return rect.offsetBy(point.x - canvas.width / 2, canvas.height / 2 - point.y);
}

// x and y are fractions of the canvas, y counted from the top. Scaling comes first because it
// leaves the rectangle centred, as the move requires.
void OVCompoundSymbol::place(pf::Rect& rect, double factor, double x, double y) const {
    rect = positionAtCenter(scaleAndCenter(rect, factor, canvas_), {x * canvas_.width, y * canvas_.height}, canvas_);
}

// Works on the rectangles as they stand, so they must be reset to the canvas before each run; a
// second run would shrink 0.8 to 0.64. Layers not placed here keep the full canvas.
void OVCompoundSymbol::prepareRectsForSymbolCode(std::int64_t code) {
    const CodeParts c = parts(code);
    if (!c.present || c.m == 999999) return;
    const bool cloudOneOrFour = cloud_ == 1 || cloud_ == 4;
    const bool noCloud = cloud_ == 0 || cloud_ == 9;
    const auto body = [&](double sunFactor, double sunX, double sunY, double moonFactor, double moonX, double moonY) {
        if (sun_) {
            place(celestrialRect_, sunFactor, sunX, sunY);
        } else {
            place(celestrialRect_, moonFactor, moonX, moonY);
        }
    };
    // The first matching branch wins, so the narrower conditions must stay above the wider ones.
    // Code 1134560 has a sun, cloud 1 and precipitation and stops here.
    if (celestrial_ && cloudOneOrFour && precipitation_) {
        body(0.8, 0.4, 0.375, 0.75, 0.3975, 0.375);
        place(cloudRect_, 0.95, 0.615, 0.416);
        place(precRect_, 1.0, 0.5391, 0.5);
    } else if (celestrial_ && cloudOneOrFour) {
        body(0.9, 0.4, 0.475, 0.84, 0.4063, 0.475);
        place(cloudRect_, 1.0, 0.6397, 0.5303);
    } else if (celestrial_ && precipitation_ && !noCloud) {
        body(0.8, 0.435, 0.3516, 0.75, 0.435, 0.3516);
        place(cloudRect_, 0.925, 0.5127, 0.422);
    } else if (celestrial_ && precipitation_) {
        body(0.8, 0.5, 0.5, 0.75, 0.5, 0.5);
        place(cloudRect_, 0.925, 0.5127, 0.422);
    } else if (celestrial_) {
        body(0.8, 0.435, 0.4492, 0.75, 0.435, 0.4492);
        place(cloudRect_, 0.925, 0.5127, 0.5193);
    } else if (precipitation_) {
        place(cloudRect_, 0.9, 0.52, 0.375);
        place(precRect_, 1.0, 0.5, cloud_ == 0 ? 0.2 : 0.4512);
    }
}

std::string OVCompoundSymbol::celestialNameForSymbol(std::int64_t code) const {
    const CodeParts c = parts(code);
    if (!c.present) return {};
    if (c.code >= 1000000 && c.code <= 1999999) return "sun";
    if (c.code >= 2000000 && c.code <= 2999999) return pf::format("moon%d", moonphase_);
    return {};
}

// Lightning shifts the number by three: cloud 2 becomes cloud5. A sum above 8 has no name, as for
// 6 with lightning.
std::string OVCompoundSymbol::cloudNameForSymbol(std::int64_t code) const {
    const CodeParts c = parts(code);
    if (!c.present || cloud_ == 0) return {};
    const unsigned long n = cloud_ + (lightning_ ? 3 : 0);
    return n <= 8 ? pf::format("cloud%lu", n) : std::string();
}

std::string OVCompoundSymbol::precNameForSymbol(std::int64_t code) const {
    const CodeParts c = parts(code);
    if (!c.present || c.p < 10000) return {};
    const std::string name = pf::format("prec%04d", c.p / 10);
    // The second digit of p is tested here: 934567 has a 4 there and gives noshadow_prec3456,
    // while a 9 there keeps the plain name.
    const bool noShadow = c.m >= 900000 && (c.p / 1000) % 10 <= 8;
    return noShadow ? pf::format("noshadow_%@", name) : name;
}

std::string OVCompoundSymbol::warningNameForSymbol(std::int64_t code) const {
    const CodeParts c = parts(code);
    if (!c.present || c.w == 0) return {};
    // 9999992 gives storm, but 1200002 gives warn2.
    return c.w == 2 && c.code > 9999989 ? std::string("storm") : pf::format("warn%d", c.w);
}

std::optional<pf::Image> OVCompoundSymbol::celestialBodyForSymbol(std::int64_t code) {
    const std::string name = celestialNameForSymbol(code);
    return name.empty() ? std::nullopt : OVWeatherSymbols::imageForSymbolName(name);
}

// Refreshes cloud_ itself but not lightning_, which also enters the name, so the lightning setup
// must have run for the same code.
std::optional<pf::Image> OVCompoundSymbol::cloudForSymbol(std::int64_t code) {
    setupCloudForSymbol(code);
    const std::string name = cloudNameForSymbol(code);
    return name.empty() ? std::nullopt : OVWeatherSymbols::imageForSymbolName(name);
}

std::optional<pf::Image> OVCompoundSymbol::precForSymbol(std::int64_t code) {
    const std::string name = precNameForSymbol(code);
    // Follows the name, not whether an image was found, and replaces the flag from the setup.
    // Placement has to read the flag before this call.
    precipitation_ = !name.empty();
    return name.empty() ? std::nullopt : OVWeatherSymbols::imageForSymbolName(name);
}

std::optional<pf::Image> OVCompoundSymbol::warningForSymbol(std::int64_t code) {
    const std::string name = warningNameForSymbol(code);
    return name.empty() ? std::nullopt : OVWeatherSymbols::imageForSymbolName(name);
}

std::string OVCompoundSymbol::cacheKeyForCode(std::int64_t code, std::optional<pf::Date> date, const pf::Size& size,
                                              double scale) {
    date_ = date;
    setupCelestrialForSymbol(code);
    const int ignore = ignoreCelestrial_ ? 1 : 0;
    // The phase is part of the key for moon codes because their picture changes with the date;
    // other codes share one entry across dates.
    if (moon_) {
        return pf::format("%d+%d+%@+%04.2f+%04.2f+%2.2f.png", moonphase_, ignore, code, size.width, size.height, scale);
    }
    return pf::format("%d+%@+%04.2f+%04.2f+%2.2f.png", ignore, code, size.width, size.height, scale);
}

std::optional<pf::Image> OVCompoundSymbol::symbolForCode(std::int64_t code, pf::Size size, std::optional<pf::Date> date,
                                                         double scale) {
    // Written as a negation so that NaN is refused too.
    if (!(size.width > 0) || !(size.height > 0)) return std::nullopt;
    if (size.width == 1000 && size.height == 1000) size = {64, 64};
    date_ = date;
    prepareInstanceForSymbolCode(code);
    std::string key;
    if (useCache_) {
        key = cacheKeyForCode(code, date, size, scale);
        if (std::optional<pf::Image> cached = OVWeatherSymbols::imageFromCacheForKey(key)) return cached;
    }
    // Points become pixels here: 64 at a winscale of 2 makes 128, and setScale below turns them
    // back into 64 points.
    canvas_ = {0, 0, size.width * winscale_, size.height * winscale_};
    celestrialRect_ = cloudRect_ = precRect_ = canvas_;
    prepareRectsForSymbolCode(code);
    std::optional<pf::BitmapContext> bitmap = PixelCanvas::create(canvas_.width, canvas_.height);
    if (!bitmap) return std::nullopt;
    // Later layers cover earlier ones, so precipitation lies beneath the body and the cloud, and
    // the warning mark is on top.
    if (std::optional<pf::Image> layer = precForSymbol(code)) bitmap->drawImage(*layer, precRect_);
    // Only the drawing is skipped; the sun and moon flags have still shaped the placement of the
    // other layers.
    if (!ignoreCelestrial_) {
        if (std::optional<pf::Image> layer = celestialBodyForSymbol(code)) bitmap->drawImage(*layer, celestrialRect_);
    }
    if (std::optional<pf::Image> layer = cloudForSymbol(code)) bitmap->drawImage(*layer, cloudRect_);
    // The warning art carries its badge where it belongs on the whole canvas.
    if (std::optional<pf::Image> layer = warningForSymbol(code)) bitmap->drawImage(*layer, canvas_);
    std::optional<pf::Image> image = bitmap->makeImage();
    if (!image) return std::nullopt;
    image->setScale(winscale_);
    if (useCache_) OVWeatherSymbols::addObjectToCache(*image, key);
    return image;
}

std::optional<pf::Image> OVCompoundSymbol::symbolForCode(std::int64_t code, const pf::Size& size,
                                                         std::optional<pf::Date> date) {
    return symbolForCode(code, size, date, pf::ui::Screen::mainScreen().scale());
}

std::optional<pf::Image> OVCompoundSymbol::symbolForCode(std::int64_t code, const pf::Size& size) {
    return symbolForCode(code, size, std::nullopt);
}

}  // namespace vui
