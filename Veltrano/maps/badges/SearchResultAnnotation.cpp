/*
 * Presents a search result as a map annotation, reading it anew at each call and giving empty
 * answers without one.
 */
#include "Veltrano/maps/badges/SearchResultAnnotation.h"

#include "VeltranoBaseFramework/data/search/SearchResult.h"

namespace app {

SearchResultAnnotation::SearchResultAnnotation(std::shared_ptr<vbase::SearchResult> result) : result_(std::move(result)) {}

pf::LocationCoordinate2D SearchResultAnnotation::coordinate() const {
    if (!result_) return {};
    const auto latitude = result_->latitude();
    const auto longitude = result_->longitude();
    // Each missing number counts as 0 by itself: a result with only latitude 48 lands at 48, 0.
    return {latitude ? latitude->doubleValue() : 0, longitude ? longitude->doubleValue() : 0};
}

std::optional<std::string> SearchResultAnnotation::title() const { return result_ ? result_->name() : std::nullopt; }

std::optional<std::string> SearchResultAnnotation::subtitle() const {
    return result_ ? result_->countryName() : std::nullopt;
}

}  // namespace app
