/*
 * Chooses the images of a weather symbol from a code, a cloud cover and a night flag, and stacks
 * them into a view. The code less kCodeOffset forms a key that is looked up in the special and the
 * no-cloud lists, while the condition image is named after the code itself. The rounded cover
 * picks the background and the cloud. The view starts with the layers of an icon already held, if
 * there is one, and sets them anew when it appears.
 */
#include "SkyglassWidgetExtension/presentation/views/WeatherIcon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "SkyglassWidgetExtension/presentation/resources/WidgetResources.h"

namespace widget {

namespace {

constexpr std::int64_t kCodeOffset = 8;
constexpr double kPlaceholderCloudCover = 0.2;
// Covers beyond this are no octa count at all; they take the rows for any other value.
constexpr double kLargestOcta = 1e6;

bool contains(const std::vector<std::int64_t>& codes, std::int64_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Rounded to whole octas, halves away from zero; none for a cover that is no number of octas.
std::optional<std::int64_t> octas(double cover) {
    // This check must come before the cast, since converting NaN, infinity or a value too large
    // for the integer type is undefined. A cover of 6.5 passes and becomes 7.
    if (!std::isfinite(cover) || std::fabs(cover) > kLargestOcta) return std::nullopt;
    return static_cast<std::int64_t>(std::round(cover));
}

std::string background(std::optional<std::int64_t> c, bool special, bool night) {
    if (c && (*c == 7 || *c == 8)) return "empty";
    if (c && *c >= 2 && *c <= 6) {
        if (night) return special ? "moon_6_b" : "moon_6_a";
        return special ? "sun-B" : "sun-A";
    }
    // Reached for 0 and 1, for counts outside 0 to 8 and for a missing count; the special flag
    // plays no part here.
    return night ? "moon_6_c" : "sun-C";
}

std::string cloudPrefix(std::optional<std::int64_t> c) {
    if (!c) return "cloud_1_";
    switch (*c) {
        case 5:
        case 6:
            return "cloud_2_";
        case 7:
            return "cloud_3_";
        case 8:
            return "cloud_4_";
        // Counts 2 to 4 end here together with values outside 0 to 8, so an odd cover still gets a
        // valid prefix.
        default:
            return "cloud_1_";
    }
}

// An almost clear sky or a listed key suppresses the cloud before any name is built. With a count
// of 5, key -4 gives "empty", while key 0, if special, gives "cloud_2_b".
std::string cloud(std::optional<std::int64_t> c, std::int64_t key, bool special) {
    if (c && (*c == 0 || *c == 1)) return "empty";
    if (contains(WeatherIcon::noCloudWeatherCodes(), key)) return "empty";
    return cloudPrefix(c) + (special ? "b" : "a");
}

}  // namespace

const std::vector<std::int64_t>& WeatherIcon::noCloudWeatherCodes() {
    // These are keys, not weather codes: -4 matches code 4 and 10 matches code 18. The special
    // list below is written the same way.
    static const std::vector<std::int64_t> codes{-4, 10, 11, 12, 28, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
    return codes;
}

const std::vector<std::int64_t>& WeatherIcon::defaultSpecialWeatherCodes() {
    static const std::vector<std::int64_t> codes{-8, -6, 0, 1, 2, 3, 4, 5, 6, 7, 8, 18, 19};
    return codes;
}

WeatherIcon WeatherIcon::placeholder() {
    // Code 8 gives key 0, which is in the special list, and a cover of 0.2 rounds to 0, so the
    // result is "sun-C", "ic_weathercode_8" and an "empty" cloud.
    return WeatherIcon(kCodeOffset, false, kPlaceholderCloudCover, defaultSpecialWeatherCodes());
}

Icon WeatherIcon::chooseIcon() const {
    // A code whose key cannot be formed is no forecast code: it draws as the placeholder does.
    if (weatherCode_ < std::numeric_limits<std::int64_t>::min() + kCodeOffset) return placeholder().chooseIcon();
    const std::int64_t key = weatherCode_ - kCodeOffset;
    const std::optional<std::int64_t> c = octas(cloudCover_);
    const bool special = contains(specialWeatherCodes_, key);
    return Icon{background(c, special, isNight_), "ic_weathercode_" + std::to_string(weatherCode_),
                cloud(c, key, special), std::nullopt};
}

std::vector<pf::ViewPtr> WeatherIcon::layers(const Icon& icon) {
    constexpr double kCloudSide = 30;
    const pf::AssetCatalog& assets = WidgetResources::assets();
    // The order is back to front, and only the cloud is held to a fixed square of 30.
    return {pf::View::image(icon.background, assets, true, true), pf::View::image(icon.condition, assets, true, true),
            pf::View::frame(pf::View::image(icon.cloud, assets, true, true), kCloudSide, kCloudSide)};
}

pf::ViewPtr WeatherIcon::body() const {
    auto stack = pf::View::zstack(pf::Alignment::center(), icon_ ? layers(*icon_) : std::vector<pf::ViewPtr>{});
    // The closure owns a copy because it may run after this object is gone; it is mutable so that
    // show() can change that copy.
    WeatherIcon self = *this;
    stack->drawingGroup().onAppear([self](pf::View& view) mutable {
        // show() has to run before icon() is followed on the next line, since the copy may not
        // hold an icon yet.
        self.show();
        view.mutableChildren() = layers(*self.icon());
    });
    return stack;
}

}  // namespace widget
