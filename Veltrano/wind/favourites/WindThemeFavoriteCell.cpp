/*
 * Shows a favourite place as a row with its names, a warning image and a wind box, on top of the
 * older favourites row. Values reach the box by two ways, update with the stored observation and
 * setTopHour with a forecast hour, and both end in fill. The box shows whichever was called last.
 */
#include "Veltrano/wind/favourites/WindThemeFavoriteCell.h"

#include "Veltrano/favourites/cells/FavoriteRowTools.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVButton.h"
#include "Veltrano/wind/common/WindBox.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/storyboard/NibBuilder.h"

namespace app {
namespace {

// A template, so observation and hour records share one path through their like-named getters. It
// doesn't redraw; fill does that once the zone is set too.
template <class Record>
void fillBox(WindBox& box, const Record& record) {
    box.setDirection(ForecastTexts::value(record.dd()));
    box.setFf(ForecastTexts::value(record.ff()));
    box.setFfg(ForecastTexts::value(record.ffg()));
    box.setColorBarBorderColor(Colors::windThemeBorderNormal());
    box.setTime(record.date());
}

}  // namespace

FavouritesScreens::LookRow WindThemeFavoriteCell::favouritesRow() {
    return {.identifier = kReuseIdentifier,
            .make = [](pf::ui::NibBuilder& rows) -> std::shared_ptr<pf::ui::TableViewCell> {
                return rows.make<WindThemeFavoriteCell>(Style::Default, kReuseIdentifier);
            },
            .height = cellHeight()};
}

WindThemeFavoriteCell::WindThemeFavoriteCell(Style style, const std::string& reuseIdentifier)
    : FavoriteCell_old(style, reuseIdentifier), windBox_(std::make_shared<WindBox>()) {
    contentView().addSubview(windBox_);
    // Laid out in the row, never written.
    for (pf::ui::View* unused : std::initializer_list<pf::ui::View*>{&ttLabel(), &symbolView(), &updateLabel(), &pseudoAccessory()}) {
        unused->setHidden(true);
    }
    // Long names and regions shrink a little before they are cut.
    for (pf::ui::Label* text : {&cityLabel(), &regionLabel()}) {
        text->setAdjustsFontSizeToFitWidth(true);
        text->setMinimumScaleFactor(0.75);
    }
    doInit();
    // Starts the box without a time or a zone. windBox_ exists by now, as the initialiser list
    // made it.
    fill(nullptr, nullptr);
}

void WindThemeFavoriteCell::doInit() {
    // The older row's set-up ran as the row was made; this one is the row's own.
    FavoriteRowTools::setUpRow(*this, false);
    layer().setShouldRasterize(false);
}

void WindThemeFavoriteCell::layoutSubviews() {
    // Calls the table cell's layout directly, past FavoriteCell_old, so the frames below are this
    // row's own.
    TableViewCell::layoutSubviews();
    const pf::Rect bounds = contentView().bounds();
    // At 375 points wide, 36% would be 135, so the box stays at 118; at 320 it is 115.2. The text
    // width of 375 - 118 - 48 = 209 ends at 253, exactly where the box begins.
    const double box = std::min(118.0, bounds.width * 0.36);
    windBox_->setFrame({bounds.width - box - 4, 2, box, bounds.height - 4});
    const double text = std::max(0.0, bounds.width - box - 48);
    alertImage().setFrame({14, (bounds.height - 22) / 2, 22, 22});
    cityLabel().setFrame({44, 8, text, 24});
    regionLabel().setFrame({44, 32, text, 18});
}

void WindThemeFavoriteCell::update() { fill(obs().get(), location().get()); }

void WindThemeFavoriteCell::setTopHour(const std::shared_ptr<vbase::WeatherRecord>& hour,
                                       const std::shared_ptr<vbase::LocationResult>& location) {
    // The hour isn't kept, so a later update returns the box to the observation. A record of
    // another type becomes null here.
    fill(dynamic_cast<const vbase::WSHour*>(hour.get()), location.get());
}

void WindThemeFavoriteCell::fill(const vbase::WeatherRecord* record, const vbase::LocationResult* location) {
    // A dynamic_cast of null gives null, so an absent record falls through to the last branch.
    if (const auto* obs = dynamic_cast<const vbase::WSObs*>(record)) fillBox(*windBox_, *obs);
    else if (const auto* hour = dynamic_cast<const vbase::WSHour*>(record)) fillBox(*windBox_, *hour);
    else windBox_->setTime(std::nullopt);
    // No zone name: the box takes the device's.
    windBox_->setTimeZone(location ? ForecastTexts::zoneOf(*location) : std::nullopt);
    windBox_->redraw();
}

}  // namespace app
