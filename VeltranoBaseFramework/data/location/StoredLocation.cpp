/*
 * Turns a place record into a stored entry and reads the entry back as a flat dictionary.
 * setLocationResult copies the numbers into the entry itself, then links a country, a name and a
 * province entry in the device's present language and saves the context once. The readers go the
 * other way: name, countryName and provinceName take the text of the last linked entry, and asDict
 * joins them with the entry's own numbers. An entry must belong to a managed object context before
 * it is filled, because the linked entries are fetched and inserted through that context.
 */
#include "VeltranoBaseFramework/data/location/StoredLocation.h"

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/location/LocationStoreModel.h"
#include "VeltranoBaseFramework/data/location/OVInvalidLocationException.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/store/ManagedObjectContext.h"

namespace vbase {
namespace {

// Names are kept per language: the identifier of the locale the device has now.
std::string currentLanguage() { return pf::Environment::current().localeIdentifier(); }

// The last entry's text, as iterating the set would leave it.
template <class Entry, class Read>
std::optional<std::string> lastText(const std::vector<std::shared_ptr<Entry>>& entries, Read read) {
    // back() on an empty vector is undefined, so a place without linked entries answers none.
    if (entries.empty()) return std::nullopt;
    return read(*entries.back());
}

// An absent number leaves its key out of the dictionary, so a reader can tell an unknown value
// from a stored 0.
void put(pf::Dictionary& dict, const char* key, const std::optional<Number>& number) {
    if (number) dict.insert_or_assign(key, number->toValue());
}

void put(pf::Dictionary& dict, const char* key, const std::optional<std::string>& text) {
    if (text) dict.insert_or_assign(key, pf::Value(*text));
}

// The result refers into `value` and lasts no longer than the argument. asDict passes temporaries,
// so it has to use the result within the same full expression.
template <class T>
const T& required(const std::optional<T>& value, const char* reason) {
    if (!value) throw OVInvalidLocationException(reason);
    return *value;
}

// No list, an empty list and a first object of another class all give null, which the callers take
// as the sign to insert a new entry.
template <class T>
std::shared_ptr<T> firstOf(const std::optional<pf::ManagedObjectList>& found) {
    if (!found || found->empty()) return nullptr;
    return std::dynamic_pointer_cast<T>(found->front());
}

}  // namespace

void StoredLocation::setLocationResult(const LocationResult& record) {
    // Tested before the first setter, so a refused record leaves the entry unchanged; linkName
    // also relies on it when it dereferences the identifier. The exception carries its own copy of
    // the record and does not depend on the caller's.
    if (!record.uid()) {
        throw OVInvalidLocationException("location UID is not a number",
                                         {{"location", pf::Value(std::make_shared<LocationResult>(record))}});
    }
    setUid(record.uid());
    setLatitude(record.latitude());
    setLongitude(record.longitude());
    setLocationType(record.locationType());
    setProvinceID(record.provinceID());
    setCountryID(record.country());
    setElevation(record.elevation());
    setTimezone(record.timezone());
    setInhabitants(record.inhabitants());
    setFavorite(record.favorite());

    // Read once for all three links, so that a locale change in between cannot leave the place
    // with names in mixed languages.
    const std::string language = currentLanguage();
    linkCountry(record, language);
    linkName(record, language);
    linkProvince(record, language);
    // One save covers the numbers and the three links, so it has to come last. A failure goes to
    // the log only; the caller gets no sign of it.
    if (pf::Error error = managedObjectContext()->save()) {
        pf::Log::write("Location store: saving a new place failed: " + error.description());
    }
}

// Places of one country share its name entry in each language.
void StoredLocation::linkCountry(const LocationResult& record, const std::string& language) {
    auto context = managedObjectContext();
    std::shared_ptr<Country> country;
    // Without a country number there is nothing to search by, so such a place gets a new entry
    // with no identifier. With one, two places of country 49 stored under "de_DE" share an entry,
    // while storing a third under "en_GB" looks for a separate one.
    if (record.country()) {
        country = firstOf<Country>(LocationStoreModel::fetch(
            *context, LocationStoreModel::kFetchCountryRequest,
            {{"COUNTRY", record.country()->toValue()}, {"LANGUAGE", pf::Value(language)}}));
    }
    // The record's country name is used only when the entry is made; an entry that was found keeps
    // the name it has.
    if (!country) {
        country = context->insertNewObject<Country>(LocationStoreModel::kCountryEntity);
        country->setCountryID(record.country());
        country->setCountryName(record.countryName());
        country->setLanguage(language);
    }
    addObject(kCountryObjects, country);
}

// A name already stored for the identifier and language is taken as it is.
void StoredLocation::linkName(const LocationResult& record, const std::string& language) {
    auto context = managedObjectContext();
    auto name = firstOf<LocationName>(
        LocationStoreModel::fetch(*context, LocationStoreModel::kFetchNameRequest,
                                  {{"UID", record.uid()->toValue()}, {"LANGUAGE", pf::Value(language)}}));
    if (!name) {
        name = context->insertNewObject<LocationName>(LocationStoreModel::kLocationNameEntity);
        name->setUid(record.uid());
        name->setName(record.name());
        name->setLanguage(language);
    }
    addObject(kLocationNames, name);
}

// Every place gets a province entry of its own.
void StoredLocation::linkProvince(const LocationResult& record, const std::string& language) {
    // There is no search first, so filling the same place a second time links a further province
    // entry beside the earlier one.
    auto province = managedObjectContext()->insertNewObject<Province>(LocationStoreModel::kProvinceEntity);
    province->setProvinceID(record.provinceID());
    province->setProvinceName(record.provinceName());
    province->setLanguage(language);
    addObject(kProvinceObjects, province);
}

// The language plays no part in this choice, unlike in setName, which looks for the entry of the
// current language.
std::optional<std::string> StoredLocation::name() const {
    return lastText(locationNames(), [](const LocationName& entry) { return entry.name(); });
}

void StoredLocation::setName(std::optional<std::string> name) {
    const std::string language = currentLanguage();
    for (const auto& entry : locationNames()) {
        // The first entry in the current language is changed and the search ends there, which also
        // keeps the moved-from `name` from being used again. Passing none clears the entry's text
        // but leaves the entry linked.
        if (entry->language() == language) {
            entry->setName(std::move(name));
            return;
        }
    }
    // With no entry in this language and no name to give, there is nothing to record. Nothing in
    // this method saves the context, so the change waits for a later save.
    if (!name) return;
    auto entry = managedObjectContext()->insertNewObject<LocationName>(LocationStoreModel::kLocationNameEntity);
    entry->setUid(uid());
    entry->setName(std::move(name));
    entry->setLanguage(language);
    addObject(kLocationNames, entry);
}

std::optional<std::string> StoredLocation::countryName() const {
    return lastText(countryObjects(), [](const Country& entry) { return entry.countryName(); });
}

std::optional<std::string> StoredLocation::provinceName() const {
    return lastText(provinceObjects(), [](const Province& entry) { return entry.provinceName(); });
}

pf::Dictionary StoredLocation::asDict() const {
    pf::Dictionary dict;
    put(dict, "country", countryID());
    put(dict, "country-name", countryName());
    put(dict, "province-name", provinceName());
    put(dict, "provinceID", provinceID());
    // Name, longitude and latitude are checked in this order, and the first one missing raises the
    // exception; the partly filled dictionary is then dropped. Only presence counts here, so an
    // empty text passes as a name.
    dict.insert_or_assign("name", pf::Value(required(name(), "Name cannot be nil")));
    dict.insert_or_assign("longitude", required(longitude(), "Longitude cannot be nil").toValue());
    dict.insert_or_assign("latitude", required(latitude(), "Latitude cannot be nil").toValue());
    put(dict, "timezone", timezone());
    put(dict, "locationType", locationType());
    // A place rebuilt from the store carries its identifier as its city number too.
    put(dict, "uid", uid());
    put(dict, "city", uid());
    put(dict, "inhabitants", inhabitants());
    put(dict, "favorite", favorite());
    return dict;
}

std::string StoredLocation::description() const {
    try {
        return pf::Value(asDict()).description();
    } catch (const OVInvalidLocationException&) {
        // A log line about an incomplete entry must not end the program.
        return LocationStoreEntry::description();
    }
}

// Each call builds a new object. A missing latitude or longitude is handed on as none instead of
// raising an exception as asDict does.
std::shared_ptr<GeoCoordinate> StoredLocation::coordinate() const {
    auto coordinate = std::make_shared<GeoCoordinate>();
    coordinate->setLatitude(latitude());
    coordinate->setLongitude(longitude());
    return coordinate;
}

}  // namespace vbase
