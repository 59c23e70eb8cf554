/*
 * Declares the location store's entities and named queries, and runs those queries for a context.
 * Relationships are written once from each side, each naming the other's key as its inverse, so
 * renaming a key means changing both. Queries are filled in by variable name, which ties the names
 * used in the templates to the dictionaries that callers pass to fetch(). A failed query comes
 * back as an empty optional, distinct from an empty list.
 */
#include "VeltranoBaseFramework/data/location/LocationStoreModel.h"

#include "VeltranoBaseFramework/data/location/Country.h"
#include "VeltranoBaseFramework/data/location/LocationName.h"
#include "VeltranoBaseFramework/data/location/Province.h"
#include "VeltranoBaseFramework/data/location/StoredLocation.h"
#include "platform/foundation/Log.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace vbase {
namespace {

using pf::AttributeType;
using pf::Expression;
using pf::FetchRequest;
using pf::Predicate;
using pf::RelationshipDescription;

// Changing the attributes or relationships can make existing files unreadable for the new model;
// LocationStore then replaces such a file with an empty one.
void addStoredLocation(pf::ManagedObjectModel& model) {
    using S = StoredLocation;
    // The class set here is what lets LocationStore cast fetched objects to StoredLocation;
    // objects that fail the cast are left out of its results. The closing true in each
    // relationship makes it to-many, since a place links to one name entry per language.
    model.addEntity(LocationStoreModel::kStoredLocationEntity)
        .setClass<StoredLocation>()
        // 64 bits so that the identifier compares exactly with the one a lookup passes.
        .addIndexedAttribute(S::kUid, AttributeType::Integer64)
        .addAttribute(S::kLatitude, AttributeType::Double)
        .addAttribute(S::kLongitude, AttributeType::Double)
        .addAttribute(S::kTimezone, AttributeType::String)
        .addAttribute(S::kLocationType, AttributeType::Integer16)
        .addAttribute(S::kProvinceID, AttributeType::Integer32)
        .addAttribute(S::kCountryID, AttributeType::Integer32)
        .addAttribute(S::kElevation, AttributeType::Double)
        .addAttribute(S::kInhabitants, AttributeType::Integer32)
        .addAttribute(S::kFavorite, AttributeType::Integer32)
        .addRelationship(RelationshipDescription{S::kCountryObjects, LocationStoreModel::kCountryEntity,
                                                 Country::kLocations, true})
        .addRelationship(RelationshipDescription{S::kProvinceObjects, LocationStoreModel::kProvinceEntity,
                                                 Province::kLocations, true})
        .addRelationship(RelationshipDescription{S::kLocationNames, LocationStoreModel::kLocationNameEntity,
                                                 LocationName::kLocations, true});
}

// A name entity: a number, its name in one language, and the places that carry it.
template <class Entry>
void addNameEntity(pf::ManagedObjectModel& model, const char* entity, const char* idKey, AttributeType idType,
                   const char* nameKey, const char* inverse, bool toMany) {
    // Entry must supply kLanguage and kLocations, while the number and name keys differ between
    // the classes and are passed in. `inverse` is the key on the place's side, and `toMany` says
    // whether one name entry may belong to several places.
    model.addEntity(entity)
        .setClass<Entry>()
        .addAttribute(idKey, idType)
        .addAttribute(nameKey, AttributeType::String)
        .addAttribute(Entry::kLanguage, AttributeType::String)
        .addRelationship(RelationshipDescription{Entry::kLocations, LocationStoreModel::kStoredLocationEntity, inverse,
                                                 toMany})
        // Looked up by number in the user's language.
        .addCompoundIndex({idKey, Entry::kLanguage});
}

void addNameEntities(pf::ManagedObjectModel& model) {
    using M = LocationStoreModel;
    using S = StoredLocation;
    // Many places share one country or province name, so these two are to-many on both sides.
    addNameEntity<Country>(model, M::kCountryEntity, Country::kCountryID, AttributeType::Integer32,
                           Country::kCountryName, S::kCountryObjects, true);
    addNameEntity<Province>(model, M::kProvinceEntity, Province::kProvinceID, AttributeType::Integer32,
                            Province::kProvinceName, S::kProvinceObjects, true);
    // A place name belongs to a single place: the local search relies on this when it reads one
    // object from LocationName::kLocations. The identifier is 64 bits wide here too, like the
    // place's own.
    addNameEntity<LocationName>(model, M::kLocationNameEntity, LocationName::kUid, AttributeType::Integer64,
                                LocationName::kName, S::kLocationNames, false);
}

void addTemplates(pf::ManagedObjectModel& model) {
    using M = LocationStoreModel;
    // No language is involved, so the identifier alone picks the place; its index serves this
    // lookup.
    model.setFetchRequestTemplate(
        M::kFetchLocationRequest,
        FetchRequest(M::kStoredLocationEntity, Predicate::key(StoredLocation::kUid) == Expression::variable("UID")));
    // Any number but 0 marks a favourite; a place without the mark is none.
    const auto marked = Predicate::key(StoredLocation::kFavorite) != Expression(0) &&
                        Predicate::key(StoredLocation::kFavorite) != Expression(pf::Value());
    // A mark of 1 or 2 is found, 0 and null are not. Null has its own condition, so the result
    // doesn't depend on how null compares with 0.
    model.setFetchRequestTemplate(M::kFetchLocalFavorites, FetchRequest(M::kStoredLocationEntity, marked));
    // Number and language are both needed: the number alone would bring back the country's name in
    // each stored language. The compound index of the name entities covers exactly this pair, and
    // the name request below works the same way.
    model.setFetchRequestTemplate(
        M::kFetchCountryRequest,
        FetchRequest(M::kCountryEntity, Predicate::key(Country::kCountryID) == Expression::variable("COUNTRY") &&
                                            Predicate::key(Country::kLanguage) == Expression::variable("LANGUAGE")));
    model.setFetchRequestTemplate(
        M::kFetchNameRequest,
        FetchRequest(M::kLocationNameEntity, Predicate::key(LocationName::kUid) == Expression::variable("UID") &&
                                                 Predicate::key(LocationName::kLanguage) ==
                                                     Expression::variable("LANGUAGE")));
}

}  // namespace

std::shared_ptr<pf::ManagedObjectModel> LocationStoreModel::create() {
    auto model = std::make_shared<pf::ManagedObjectModel>();
    addStoredLocation(*model);
    addNameEntities(*model);
    addTemplates(*model);
    return model;
}

std::optional<pf::ManagedObjectList> LocationStoreModel::fetch(pf::ManagedObjectContext& context,
                                                               std::string_view templateName,
                                                               const pf::Dictionary& variables) {
    // The template comes from the model of the coordinator in use, not from a new create(), so the
    // request refers to the entities the open store was built with.
    const auto& coordinator = context.persistentStoreCoordinator();
    if (!coordinator) return std::nullopt;
    std::optional<pf::FetchRequest> request =
        coordinator->managedObjectModel()->fetchRequestFromTemplate(templateName, variables);
    // A missing coordinator and a template that yields no request both end without a log line; the
    // log below is for a fetch that was run and failed.
    if (!request) return std::nullopt;
    pf::Error error;
    std::optional<pf::ManagedObjectList> found = context.fetch(*request, &error);
    if (!found) pf::Log::write("Location store: " + std::string(templateName) + " failed: " + error.description());
    return found;
}

}  // namespace vbase
