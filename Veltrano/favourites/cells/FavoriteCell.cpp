/*
 * Shows a favourite's temperature, time, weather symbol and warning badge on a day or night
 * background. setObs takes a new record and location, hides the badge and draws through update, so
 * setAlertLevelWithAlertList has to be called after it. The daylight answer is kept on the
 * observation itself and reused by later draws. A locale change repeats the row's setup but does
 * not call update.
 */
#include "Veltrano/favourites/cells/FavoriteCell.h"

#include "Veltrano/favourites/cells/FavoriteRowTools.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "platform/foundation/LocaleNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace app {
namespace {

FavoriteRowTools::Clock& clock() { return FavoriteRowTools::clockOf<FavoriteCell>(); }

}  // namespace

FavoriteCell::FavoriteCell(Style style, const std::string& reuseIdentifier)
    : pf::ui::TableViewCell(style, reuseIdentifier),
      ttLabel_(FavoriteRowTools::label(26)),
      cityLabel_(FavoriteRowTools::label(18, true)),
      updateLabel_(FavoriteRowTools::label(12)),
      regionLabel_(FavoriteRowTools::label(13)),
      symbolView_(std::make_shared<pf::ui::ImageView>()),
      alertImage_(std::make_shared<pf::ui::ImageView>()) {
    ttLabel_->setTextAlignment(pf::TextAlignment::Right);
    updateLabel_->setTextColor(pf::Color::colorWithWhite(0.85));
    regionLabel_->setTextColor(pf::Color::colorWithWhite(0.85));
    alertImage_->setHidden(true);
    for (const auto& view : std::initializer_list<std::shared_ptr<pf::ui::View>>{
             cityLabel_, regionLabel_, updateLabel_, symbolView_, ttLabel_, alertImage_})
        contentView().addSubview(view);
    setUp();
    // The row holds itself weakly through the token: it ends with the row.
    localeObserver_ = pf::NotificationCenter::defaultCenter().addObserver(
        pf::CurrentLocaleDidChangeNotification, nullptr, [this](const pf::Notification& n) { localeDidChange(n); });
}

// Runs from the constructor and again at each locale change, so whatever is added here must bear
// being repeated on a finished row.
void FavoriteCell::setUp() {
    FavoriteRowTools::setUpRow(*this, true);
    setLayoutMargins({});
    setPreservesSuperviewLayoutMargins(false);
}

void FavoriteCell::localeDidChange(const pf::Notification&) { setUp(); }

void FavoriteCell::layoutSubviews() {
    // The content view's bounds are read only after the base class has done its own layout.
    TableViewCell::layoutSubviews();
    const pf::Rect bounds = contentView().bounds();
    const auto f = FavoriteRowTools::frames(bounds, 8, 72);
    ttLabel_->setFrame(f.temperature);
    symbolView_->setFrame(f.symbol);
    alertImage_->setFrame(f.badge);
    cityLabel_->setFrame(f.line1);
    regionLabel_->setFrame(f.line2);
    updateLabel_->setFrame(f.line3);
}

void FavoriteCell::setObs(std::shared_ptr<vbase::WSObs> obs, std::shared_ptr<vbase::LocationResult> location) {
    obs_ = std::move(obs);
    location_ = std::move(location);
    alertImage_->setHidden(true);
    update();
}

void FavoriteCell::update() {
    // Resets the same four things the full path writes, so a reused row keeps nothing from the
    // place it showed before. The city and region labels are not touched.
    if (!obs_ || !location_) {
        ttLabel_->setText("-");
        updateLabel_->setText("");
        symbolView_->setImage(nullptr);
        setBackgroundColor(Colors::daytime());
        return;
    }
    vbase::WSObs& obs = *obs_;
    ttLabel_->setText(FavoriteRowTools::temperatureText(obs));
    const pf::TimeZone zone = FavoriteRowTools::zoneOf(location_.get());
    updateLabel_->setText(FavoriteRowTools::timeText(clock(), obs, zone));
    // Worked out only while the flag is unset. Later draws of this record, in whichever row, reuse
    // the stored answer, so the background stays the same across sunset until the flag is cleared.
    if (!obs.daylightSet()) {
        obs.setDaylightSet(true);
        obs.setIsDaylight(FavoriteRowTools::isDaylight(clock(), obs, location_.get(), zone));
    }
    setBackgroundColor(obs.isDaylight() ? Colors::daytime() : Colors::nighttime());
    // Without this, a row that has not been laid out yet would hand symbol() an outdated size.
    layoutIfNeeded();
    const pf::Rect box = symbolView_->bounds();
    // An observation without a date gets no symbol, and passing null also removes the picture left
    // by an earlier record.
    symbolView_->setImage(obs.date() ? FavoriteRowTools::symbol(obs, box.width, box.height) : nullptr);
}

void FavoriteCell::setAlertLevelWithAlertList(const pf::Array* alerts) {
    const std::int64_t level = alerts ? FavoriteRowTools::highestSeverity(*alerts) : 0;
    // A null list and a highest severity of 0 both end here; from 1 upwards the badge for that
    // level is shown. The old picture stays set while hidden, so visibility depends on the hidden
    // flag and not on the image.
    if (level < 1) {
        alertImage_->setHidden(true);
        return;
    }
    alertImage_->setImage(FavoriteRowTools::badgeImage(level));
    alertImage_->setHidden(false);
}

}  // namespace app
