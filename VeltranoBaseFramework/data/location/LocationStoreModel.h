#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectModel.h"

namespace pf {
class ManagedObjectContext;
}

namespace vbase {

// The location store's model, declared in code: each place (`StoredLocation`) with its numbers
// and coordinates, linked to the names of its country, province and itself, one entry per
// language (`Country`, `Province`, `LocationName`), and the four named fetch templates.
class LocationStoreModel {
public:
    static constexpr const char* kStoredLocationEntity = "StoredLocation";
    static constexpr const char* kCountryEntity = "Country";
    static constexpr const char* kProvinceEntity = "Province";
    static constexpr const char* kLocationNameEntity = "LocationName";

    // "UID": the places with that identifier (none or one).
    static constexpr const char* kFetchLocationRequest = "FetchLocationRequest";
    // The places marked as favourites.
    static constexpr const char* kFetchLocalFavorites = "FetchLocalFavorites";
    // "COUNTRY", "LANGUAGE": the country names of that number in that language.
    static constexpr const char* kFetchCountryRequest = "FetchCountryRequest";
    // "UID", "LANGUAGE": the place names of that identifier in that language.
    static constexpr const char* kFetchNameRequest = "FetchNameRequest";

    LocationStoreModel() = delete;

    // A new model; each coordinator keeps the one it was given unchanged.
    static std::shared_ptr<pf::ManagedObjectModel> create();

    // Runs the template of the context's model with `variables`; none (and a log line) when the
    // fetch fails, which the store treats like finding nothing.
    static std::optional<pf::ManagedObjectList> fetch(pf::ManagedObjectContext& context, std::string_view templateName,
                                                      const pf::Dictionary& variables = {});
};

}  // namespace vbase
