#pragma once

#include "Veltrano/shell/neighbours/ShellNeighbours.h"

namespace app {

// The favourites list kept in memory only, for a host without the favourites subsystem: it
// changes the list and announces changes, and has no cloud store, index or watch to tell.
class InMemoryFavorites : public FavoritesManager {
public:
    pf::Array favorites() const override { return favorites_; }
    void setFavorites(pf::Array favorites) override { favorites_ = std::move(favorites); }
    void addFavorite(const pf::Dictionary& favorite) override;
    void deleteFavorite(const pf::Dictionary& favorite) override;
    void deleteFavoriteAtIndex(std::size_t index) override;
    void moveFavoriteFromIndex(std::size_t from, std::size_t to) override;
    std::optional<std::size_t> indexOfFavorite(const pf::Dictionary& favorite) const override;
    void cleanFavorites() override;
    pf::Array cleanedFavoritesForArray(const pf::Array& favorites) const override;
    void indexFavoritesForCoreSpotlight() override {}
    void syncFavoritesToWatch() override {}

    // Whether the entry has an identifier, a name, a province, a country and a country name.
    static bool isComplete(const pf::Value& favorite);

private:
    void announce(const char* action, const pf::Dictionary& favorite);

    pf::Array favorites_;
};

}  // namespace app
