#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

namespace vui {

// The weather symbol of a symbol code, size and date: up to four layers of the chosen symbol set
// (sun or moon in its phase, cloud, precipitation, warning mark) scaled and placed on the canvas
// by the layers present. Seven decimal digits D1…D7: D1 the body (1 sun, 2 moon), D2 the cloud
// digit, D3–D6 the precipitation layer, D6 D7 the lightning, D7 the warning mark. A negative code
// (−9999: missing) has no layers. An instance keeps the state of the last symbol it composed and
// is for one thread at a time.
class OVCompoundSymbol : public pf::Object {
public:
    // winscale is the main screen's scale.
    OVCompoundSymbol();

    // An image of `size` points at winscale, or none for a size that is not positive (or past the
    // picture cap, logged). A size of exactly 1000 × 1000 stands for 64 × 64. Without a date the
    // moon is drawn in phase 8. `scale` only enters the cache key.
    std::optional<pf::Image> symbolForCode(std::int64_t code, pf::Size size, std::optional<pf::Date> date,
                                           double scale);
    std::optional<pf::Image> symbolForCode(std::int64_t code, const pf::Size& size, std::optional<pf::Date> date);
    std::optional<pf::Image> symbolForCode(std::int64_t code, const pf::Size& size);

    std::string cacheKeyForCode(std::int64_t code, std::optional<pf::Date> date, const pf::Size& size, double scale);

    void prepareInstanceForSymbolCode(std::int64_t code);
    void prepareRectsForSymbolCode(std::int64_t code);
    void setupLightningForSymbol(std::int64_t code);
    void setupPrecipitationForSymbol(std::int64_t code);
    void setupCloudForSymbol(std::int64_t code);
    void setupCelestrialForSymbol(std::int64_t code);

    // The layer images; none when the code has no such layer or the set lacks the picture.
    std::optional<pf::Image> celestialBodyForSymbol(std::int64_t code);
    std::optional<pf::Image> cloudForSymbol(std::int64_t code);
    std::optional<pf::Image> precForSymbol(std::int64_t code);
    std::optional<pf::Image> warningForSymbol(std::int64_t code);
    // The layer names those ask for; empty when there is no layer.
    std::string celestialNameForSymbol(std::int64_t code) const;
    std::string cloudNameForSymbol(std::int64_t code) const;
    std::string precNameForSymbol(std::int64_t code) const;
    std::string warningNameForSymbol(std::int64_t code) const;

    // `rect` scaled about the origin by `factor`, then centred on `canvas`.
    static pf::Rect scaleAndCenter(const pf::Rect& rect, double factor, const pf::Rect& canvas);
    // `rect` moved so that its centre lies at `point` (from the canvas's top-left corner) in the
    // bitmap's upward y axis.
    static pf::Rect positionAtCenter(const pf::Rect& rect, const pf::Point& point, const pf::Rect& canvas);
    // The moon phase 1–8 for the moon's signed age in percent.
    static int moonphaseForAge(double age);

    bool ignoreCelestrial() const { return ignoreCelestrial_; }
    void setIgnoreCelestrial(bool ignore) { ignoreCelestrial_ = ignore; }
    bool useCache() const { return useCache_; }
    void setUseCache(bool use) { useCache_ = use; }
    double winscale() const { return winscale_; }
    void setWinscale(double scale);

    // The state of the last symbol, for the screens' layout and the tests.
    bool lightning() const { return lightning_; }
    bool precipitation() const { return precipitation_; }
    bool celestrial() const { return celestrial_; }
    bool sun() const { return sun_; }
    bool moon() const { return moon_; }
    unsigned long cloud() const { return cloud_; }
    int moonphase() const { return moonphase_; }
    const pf::Rect& celestrialRect() const { return celestrialRect_; }
    const pf::Rect& cloudRect() const { return cloudRect_; }
    const pf::Rect& precRect() const { return precRect_; }
    const pf::Rect& canvas() const { return canvas_; }

private:
    void place(pf::Rect& rect, double factor, double x, double y) const;

    bool lightning_ = false;
    bool precipitation_ = false;
    bool celestrial_ = false;
    bool sun_ = false;
    bool moon_ = false;
    unsigned long cloud_ = 0;
    int moonphase_ = 8;
    pf::Rect celestrialRect_;
    pf::Rect cloudRect_;
    pf::Rect precRect_;
    pf::Rect canvas_;
    std::optional<pf::Date> date_;
    bool ignoreCelestrial_ = false;
    bool useCache_ = false;
    double winscale_ = 1;
};

}  // namespace vui
