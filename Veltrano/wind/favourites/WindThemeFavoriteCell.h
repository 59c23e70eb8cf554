#pragma once

#include <memory>
#include <string>

#include "Veltrano/favourites/cells/FavoriteCell_old.h"
#include "Veltrano/favourites/screens/FavouritesScreens.h"

namespace vbase {
class WeatherRecord;
}

namespace app {

class WindBox;

// The favourites row of the wind look: the place's name and region, its warning icon and a wind
// box with the direction, wind and gust of its newest observation in the place's zone. Name,
// region, icon, locale handling and the kept observation are the older row's.
class WindThemeFavoriteCell : public FavoriteCell_old {
public:
    static constexpr const char* kReuseIdentifier = "WindThemeFavoriteCell";

    explicit WindThemeFavoriteCell(Style style = Style::Default, const std::string& reuseIdentifier = kReuseIdentifier);

    static double cellHeight() { return 60; }
    // This row as the favourites list takes it from the wind look.
    static FavouritesScreens::LookRow favouritesRow();

    // A forecast step instead of an observation; anything else shows the empty box.
    void setTopHour(const std::shared_ptr<vbase::WeatherRecord>& hour, const std::shared_ptr<vbase::LocationResult>& location);

    WindBox& windBox() const { return *windBox_; }
    void layoutSubviews() override;

protected:
    void doInit() override;
    // Fills the wind box from the observation `setObs` handed over, or empties it.
    void update() override;

private:
    void fill(const vbase::WeatherRecord* record, const vbase::LocationResult* location);

    std::shared_ptr<WindBox> windBox_;
};

}  // namespace app
