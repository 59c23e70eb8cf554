/*
 * Turns a place record into its dictionary or JSON form and back, and answers whether it is valid,
 * whether it equals another and how far away a point is. Reading is lenient: JSON text is first
 * decoded to a dictionary, then each entry goes through a helper that accepts numbers, flags or
 * text and falls back to 0 or to an absent field. Writing is strict: a record without a name or a
 * coordinate throws instead of giving a partial dictionary. Both directions share one set of keys,
 * so a key has to change for both at once.
 */
#include "VeltranoBaseFramework/data/location/LocationResult.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <functional>

#include "VeltranoBaseFramework/data/location/OVInvalidLocationException.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kEarthRadiusKilometres = 6371.0;

namespace Key {
// These spellings are the stored form itself, hyphens and capitals included. Changing one makes
// dictionaries written earlier lose that field when they are read.
constexpr const char* city = "city";
constexpr const char* country = "country";
constexpr const char* countryName = "country-name";
constexpr const char* provinceName = "province-name";
constexpr const char* provinceID = "provinceID";
constexpr const char* name = "name";
constexpr const char* longitude = "longitude";
constexpr const char* latitude = "latitude";
constexpr const char* timezone = "timezone";
constexpr const char* locationType = "locationType";
constexpr const char* uid = "uid";
constexpr const char* inhabitants = "inhabitants";
constexpr const char* favorite = "favorite";
constexpr const char* deviceId = "deviceId";
}  // namespace Key

// The cast to unsigned char matters because isspace is undefined for negative char values, which
// bytes of non-ASCII text can be. Text of blanks alone gives an empty view.
std::string_view skipBlanks(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    return text.substr(static_cast<std::size_t>(first - text.begin()));
}

// The leading decimal integer of a text, as the settings files and links have always been read:
// blanks skipped, an optional sign, then digits; no digits read as 0, too many as the limit.
int leadingInteger(std::string_view text) {
    // For example "  -12abc" gives -12, "3.7" gives 3 and "abc" gives 0. The sign is taken off by
    // hand because from_chars accepts no plus sign, and no minus for an unsigned type.
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    unsigned long long magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // An end that has not moved means no digit was read, as with empty text or a second sign.
    if (end == text.data()) {
        return 0;
    }
    // On overflow from_chars leaves magnitude at 0, so the error has to be tested as well as the
    // size. "-2147483648" also comes this way and still gets its exact value, INT_MIN.
    if (error == std::errc::result_out_of_range || magnitude > static_cast<unsigned long long>(INT_MAX)) {
        return negative ? INT_MIN : INT_MAX;
    }
    const long long value = static_cast<long long>(magnitude);
    return static_cast<int>(negative ? -value : value);
}

// The leading floating-point number of a text, read the same way: one optional sign, then
// digits or a point; nothing readable gives 0.
double leadingReal(std::string_view text) {
    // For example " -.5x" gives -0.5. The decimal separator is a point whatever the locale, so
    // "52,5" gives 52.
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also take a second sign, "inf" and "nan", none of which is a number here.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
        return 0.0;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number outside the range of double gives 0 here, while leadingInteger stops at its limit.
    if (end == text.data() || error != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

// Reads an entry as a number, then as a flag, then as leading digits of text; a missing entry or
// any other kind gives 0. Callers that must tell missing from 0 use integerIfPresent.
int integerValueOf(const pf::Value* entry) {
    if (!entry) {
        return 0;
    }
    if (auto number = Number::fromValue(*entry)) {
        return number->intValue();
    }
    if (auto flag = entry->boolValue()) {
        return *flag ? 1 : 0;
    }
    if (const std::string* text = entry->string()) {
        return leadingInteger(*text);
    }
    return 0;
}

// The same order of attempts as integerValueOf, but fractions survive: the text "52.53" gives
// 52.53 here and 52 there.
double doubleValueOf(const pf::Value* entry) {
    if (!entry) {
        return 0.0;
    }
    if (auto number = entry->numberValue()) {
        return *number;
    }
    if (auto flag = entry->boolValue()) {
        return *flag ? 1.0 : 0.0;
    }
    if (const std::string* text = entry->string()) {
        return leadingReal(*text);
    }
    return 0.0;
}

// Text fields take the entry as it is; an entry that is no text cannot be held by a text field
// and is left out.
std::optional<std::string> textOf(const pf::Dictionary& dict, const char* key) {
    const pf::Value* entry = pf::find(dict, key);
    if (!entry) {
        return std::nullopt;
    }
    if (const std::string* text = entry->string()) {
        return *text;
    }
    // Only an entry of the wrong kind is logged; a missing key is normal and stays silent.
    pf::Log::write(pf::format("location entry %@ is no text: %@", key, *entry));
    return std::nullopt;
}

// Keeps a missing key absent, while an entry that is present but unreadable becomes 0. A uid of
// "abc" is thus 0, which checkValidity rejects.
std::optional<Number> integerIfPresent(const pf::Dictionary& dict, const char* key) {
    const pf::Value* entry = pf::find(dict, key);
    if (!entry) {
        return std::nullopt;
    }
    return Number(integerValueOf(entry));
}

// An absent field leaves its key out of the dictionary, so reading it back can tell absent from 0.
void put(pf::Dictionary& dict, const char* key, const std::optional<Number>& number) {
    if (number) {
        dict.insert_or_assign(key, number->toValue());
    }
}

void put(pf::Dictionary& dict, const char* key, const std::optional<std::string>& text) {
    if (text) {
        dict.insert_or_assign(key, pf::Value(*text));
    }
}

pf::Dictionary dictionaryOfJSON(std::string_view json) {
    pf::Error error;
    const std::optional<pf::Value> decoded = pf::JSON::parse(json, &error);
    if (!decoded) {
        pf::Log::write("location JSON unreadable: " + error.localizedDescription());
        return {};
    }
    // Well-formed JSON whose top level is not an object, such as a list, gives an empty dictionary
    // too, but without a log line.
    const pf::Dictionary* dict = decoded->dictionary();
    return dict ? *dict : pf::Dictionary{};
}

double doubleOr0(const std::optional<Number>& number) { return number ? number->doubleValue() : 0.0; }

float floatOr0(const std::optional<Number>& number) { return number ? number->floatValue() : 0.0f; }

}  // namespace

double degToRad(float degrees) { return static_cast<double>(degrees) * kPi / 180.0; }

LocationResult::LocationResult() = default;

// Country, coordinates, inhabitants, city and favourite become 0 when missing, while uid and
// locationType stay absent. An empty dictionary therefore gives a record without identifier or
// name, which is not valid.
LocationResult::LocationResult(const pf::Dictionary& dict)
    : country_(Number(integerValueOf(pf::find(dict, Key::country)))),
      latitude_(Number(doubleValueOf(pf::find(dict, Key::latitude)))),
      timezone_(textOf(dict, Key::timezone)),
      locationType_(integerIfPresent(dict, Key::locationType)),
      countryName_(textOf(dict, Key::countryName)),
      provinceName_(textOf(dict, Key::provinceName)),
      name_(textOf(dict, Key::name)),
      longitude_(Number(doubleValueOf(pf::find(dict, Key::longitude)))),
      uid_(integerIfPresent(dict, Key::uid)),
      inhabitants_(Number(integerValueOf(pf::find(dict, Key::inhabitants)))),
      city_(Number(integerValueOf(pf::find(dict, Key::city)))),
      deviceId_(textOf(dict, Key::deviceId)) {
    // Goes through the setter so that the flag is derived along with the number.
    setFavorite(Number(integerValueOf(pf::find(dict, Key::favorite))));
}

LocationResult::LocationResult(std::string_view json) : LocationResult(dictionaryOfJSON(json)) {}

std::shared_ptr<LocationResult> LocationResult::defaultSearchResult() {
    auto berlin = std::make_shared<LocationResult>();
    berlin->setUid(18228265);
    berlin->setCountry(49);
    berlin->setName("Berlin");
    berlin->setCountryName("Germany");
    berlin->setProvinceName("Berlin");
    berlin->setProvinceID(0);
    berlin->setLatitude(52.53f);
    berlin->setLongitude(13.38f);
    berlin->setTimezone("Europe/Berlin");
    berlin->setLocationType(0);
    return berlin;
}

// Still passes checkValidity, which looks at neither the country nor the province number.
std::shared_ptr<LocationResult> LocationResult::defaultBadSearchResult() {
    auto berlin = defaultSearchResult();
    berlin->setCountry(99);
    berlin->setProvinceID(std::nullopt);
    return berlin;
}

std::shared_ptr<LocationResult> LocationResult::locationResultWithDict(const pf::Dictionary& dict) {
    return std::make_shared<LocationResult>(dict);
}

pf::Dictionary LocationResult::asDict() const {
    pf::Dictionary dict;
    put(dict, Key::city, city_);
    put(dict, Key::country, country_);
    put(dict, Key::countryName, countryName_);
    put(dict, Key::provinceName, provinceName_);
    put(dict, Key::provinceID, provinceID_);
    // The name is tested before the coordinates, so a record lacking several of them reports the
    // name. The throw discards the entries gathered so far.
    if (!name_) {
        throw OVInvalidLocationException("Name cannot be nil");
    }
    put(dict, Key::name, name_);
    if (!longitude_) {
        throw OVInvalidLocationException("Longitude cannot be nil");
    }
    put(dict, Key::longitude, longitude_);
    if (!latitude_) {
        throw OVInvalidLocationException("Latitude cannot be nil");
    }
    put(dict, Key::latitude, latitude_);
    put(dict, Key::timezone, timezone_);
    put(dict, Key::locationType, locationType_);
    put(dict, Key::uid, uid_);
    put(dict, Key::inhabitants, inhabitants_);
    put(dict, Key::favorite, favorite_);
    put(dict, Key::deviceId, deviceId_);
    return dict;
}

std::string LocationResult::asJSON() const {
    pf::Error error;
    std::optional<std::string> json = pf::JSON::write(pf::Value(asDict()), pf::JSON::Layout::Compact, &error);
    if (!json) {
        pf::Log::write("location has no JSON form: " + error.localizedDescription());
        return {};
    }
    return *json;
}

bool LocationResult::checkValidity() const {
    if (!uid_ || uid_->intValue() < 1) {
        return false;
    }
    if (!name_ || name_->empty()) {
        return false;
    }
    // One non-zero coordinate is enough, so a place on the equator at longitude 13.38 is valid. An
    // absent coordinate counts as 0.
    return floatOr0(latitude_) != 0.0f || floatOr0(longitude_) != 0.0f;
}

std::string LocationResult::description() const {
    const std::string details =
        checkValidity() ? pf::Value(asDict()).description() : std::string("<invalid LocationResult>");
    return pf::format("%@, %@", pf::Object::description(), details);
}

// Compares through the Location interface, so another class of place can be equal too. A record
// without an identifier equals nothing, not even itself.
bool LocationResult::isEqual(const pf::Object& other) const {
    const auto* location = dynamic_cast<const Location*>(&other);
    if (!location) {
        return false;
    }
    const std::optional<Number> theirs = location->uid();
    return uid_ && theirs && *uid_ == *theirs;
}

std::size_t LocationResult::hash() const {
    // Equal identifiers compare as numbers (42 equals 42.0), so the hash reads them as doubles too.
    return uid_ ? std::hash<double>{}(uid_->doubleValue()) : 0;
}

// Spherical law of cosines: the cosine of the central angle comes from both latitudes and the
// longitude difference, and the angle times the radius is the distance. Two points on the equator
// 90 degrees apart give a cosine of 0, an angle of π/2 and about 10007.5 km. An absent coordinate
// counts as 0.
double LocationResult::distance(LocationCoordinate2D other) const {
    const double phi1 = degToRad(static_cast<float>(doubleOr0(latitude_)));
    const double phi2 = degToRad(static_cast<float>(other.latitude));
    // The difference is taken in double and only then rounded to float. It needs no wrapping at
    // the 180° meridian: 179 and -179 differ by 358 degrees, whose cosine equals that of 2.
    const double delta = degToRad(static_cast<float>(doubleOr0(longitude_) - other.longitude));
    const double cosine = std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos(delta);
    // Rounding can push the cosine of a zero distance just past 1, where arccos has no value.
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * kEarthRadiusKilometres;
}

// A zone given through setObjTimeZone is returned as it is; the name is looked up only while no
// zone is kept.
std::optional<pf::TimeZone> LocationResult::objTimeZone() const { return objTimeZone_.getOrLookUp(timezone_); }

LocationCoordinate2D LocationResult::coordinate() const {
    return LocationCoordinate2D{doubleOr0(latitude_), doubleOr0(longitude_)};
}

// An absent number and 0 both clear the flag, but only the absent one leaves the key out of
// asDict.
void LocationResult::setFavorite(std::optional<Number> favorite) {
    favorite_ = favorite;
    isFavorite_ = favorite && favorite->doubleValue() != 0.0;
}

}  // namespace vbase
