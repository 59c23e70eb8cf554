/*
 * Reads typed values out of the attributes of one XML element. The numeric getters hand the text
 * to helpers that skip blanks and one sign, then read as far as the number goes; readPaging and
 * readPlace use the getters to fill a record. The object keeps only a reference, so it must not
 * outlive the attributes it was made from.
 */
#include "VeltranoBaseFramework/data/search/SearchFeedAttributes.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "VeltranoBaseFramework/data/search/CitiesNode.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"

namespace vbase {

namespace {

// Blanks, then one optional sign: what is left and whether the number is negative.
std::string_view afterSign(std::string_view text, bool& negative) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    return text.substr(at);
}

// " -7" gives -7, "12abc" gives 12, "abc" and "--5" give 0, and "3000000000" is held at
// 2147483647.
std::int32_t leadingInt32(std::string_view text) {
    bool negative = false;
    const std::string_view digits = afterSign(text, negative);
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (end == digits.data()) return 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::int32_t>::max();
    // On overflow from_chars leaves magnitude at 0, so the error has to be tested too.
    // "-2147483648" also takes this path, its magnitude being one above kMax, and comes out exact.
    if (error == std::errc::result_out_of_range || magnitude > kMax) {
        return negative ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    }
    const auto value = static_cast<std::int32_t>(magnitude);
    return negative ? -value : value;
}

float leadingSingle(std::string_view text) {
    bool negative = false;
    const std::string_view number = afterSign(text, negative);
    // Only digits or a point may start a number: no second sign, no "inf", no "nan".
    if (number.empty() || !(std::isdigit(static_cast<unsigned char>(number.front())) || number.front() == '.')) {
        return 0.0f;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // "52.5N" gives 52.5, while a lone point or a number beyond double range, such as "1e999",
    // gives 0.
    if (end == number.data() || error != std::errc()) return 0.0f;
    return static_cast<float>(negative ? -value : value);
}

}  // namespace

std::optional<std::string> SearchFeedAttributes::text(std::string_view name) const {
    const auto it = attributes_.find(name);
    if (it == attributes_.end()) return std::nullopt;
    return it->second;
}

std::int32_t SearchFeedAttributes::integer(std::string_view name) const {
    const auto it = attributes_.find(name);
    return it == attributes_.end() ? 0 : leadingInt32(it->second);
}

float SearchFeedAttributes::single(std::string_view name) const {
    const auto it = attributes_.find(name);
    return it == attributes_.end() ? 0.0f : leadingSingle(it->second);
}

void SearchFeedAttributes::readPaging(CitiesNode& node) const {
    // integer gives 0 for an absent attribute, so without the test a missing previousOffset would
    // overwrite the node's initial -1.
    if (attributes_.contains("nextOffset")) node.setNextOffset(integer("nextOffset"));
    if (attributes_.contains("previousOffset")) node.setPreviousOffset(integer("previousOffset"));
}

// Absent numbers arrive in the place as 0, absent texts as no value.
void SearchFeedAttributes::readPlace(LocationResult& place) const {
    place.setUid(integer("id"));
    place.setLatitude(single("latitude"));
    place.setLongitude(single("longitude"));
    place.setName(text("name"));
    place.setCountryName(text("country-name"));
    place.setTimezone(text("timezone"));
}

std::string SearchFeedAttributes::provinceNameOrEmpty() const { return text("province-name").value_or(""); }

}  // namespace vbase
