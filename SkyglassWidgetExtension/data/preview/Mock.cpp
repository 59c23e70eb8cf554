/*
 * Serves preview data out of the widget's resource bundle. Each request finds a file by name and
 * type and reads its bytes; forecasts and sun times are handed out as raw bytes for the caller to
 * decode, while city lists are parsed as property lists and turned into City values here. The step
 * that fails fills the caller's error, and the callers above it only pass the failure on.
 */
#include "SkyglassWidgetExtension/data/preview/Mock.h"

#include "SkyglassWidgetExtension/data/records/DecodingError.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"

namespace widget {

namespace {

constexpr const char* kPreviewToken =
    "eyJhbGciOiJub25lIiwidHlwIjoiSldUIiwia2lkIjoicHJldmlldyJ9.eyJzdWIiOiJwcmV2aWV3IiwiYXVkIjoid"
    "2lkZ2V0Iiwibm90ZSI6ImEgc3RhbmQtaW4gb2YgdGhlIHNoYXBlIG9mIGFuIGFjY2VzcyB0b2tlbjsgaXQgc2lnbnM"
    "gbm90aGluZyIsInBhZCI6Inh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4e"
    "Hh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh"
    "4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4e"
    "Hh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHgifQ.dW5zaWduZWQgcHJldmlldyB0b2tlbg";

pf::Error missingResource(const std::string& name, const std::string& type) {
    return pf::Error::withDescription(pf::FileManager::kErrorDomain, 2,
                                      "preview resource " + name + "." + type + " is missing");
}

std::optional<pf::Data> resource(const std::string& name, const std::string& type, pf::Error* error) {
    auto path = Mock::bundle().pathForResource(name, type);
    if (!path) {
        if (error) *error = missingResource(name, type);
        // The two failures differ in origin: a name the bundle does not know gets its error here,
        // while a file that is found but cannot be read gets its error from readFile.
        return std::nullopt;
    }
    return pf::FileManager::defaultManager().readFile(*path, error);
}

// One city list; false with the reason when the file is missing, unreadable or no list of cities.
bool appendCities(const std::string& name, std::vector<City>& cities, pf::Error* error) {
    auto bytes = resource(name, "plist", error);
    if (!bytes) return false;
    auto list = pf::PropertyList::read(*bytes, error);
    if (!list) return false;
    // A borrowed pointer, so `list` must stay in scope until the loop is done.
    const pf::Array* entries = list->array();
    if (!entries) {
        if (error) *error = DecodingError::make(DecodingError::kTypeMismatch, name, "expected an array of cities");
        return false;
    }
    for (const pf::Value& entry : *entries) {
        auto city = City::decode(entry, error);
        if (!city) return false;
        // Cities go straight into the caller's vector, so a bad fifth entry leaves the first four
        // of this list in it. The caller has to discard the vector on false.
        cities.push_back(std::move(*city));
    }
    return true;
}

}  // namespace

// The order here is the order of the cities in the result. The bound 15 is also written in the
// class: with only 14 names the last element would be a null pointer, and cities() would build a
// std::string from it.
const char* const Mock::kCityResources[15] = {"cities_ch", "cities_de", "cities_fr", "cities_gb", "cities_ie",
                                              "cities_nl", "cities_es", "cities_at", "cities_us", "cities_be",
                                              "cities_se", "cities_no", "cities_lu", "cities_dk", "cities_fi"};

const pf::Bundle& Mock::bundle() { return pf::Bundle::forDeliverable(kBundleName); }

std::string Mock::token() { return kPreviewToken; }

std::optional<pf::Data> Mock::forecasts(pf::Error* error) { return resource("forecasts", "json", error); }

std::optional<pf::Data> Mock::sunPosition(pf::Error* error) { return resource("sunrise-sunset", "json", error); }

std::optional<std::vector<City>> Mock::cities(pf::Error* error) {
    std::vector<City> cities;
    // If "cities_fr" fails, the cities already gathered from the two lists before it are dropped
    // with the local vector.
    for (const char* name : kCityResources)
        if (!appendCities(name, cities, error)) return std::nullopt;
    return cities;
}

}  // namespace widget
