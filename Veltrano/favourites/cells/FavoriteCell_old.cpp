/*
 * Builds a favourites row in code: the constructor makes and adds the views, layoutSubviews places
 * them and setObs gives them content. setObs stores the observation and the place before calling
 * update, because update reads both from the members. Fonts, geometry and value texts come from
 * FavoriteRowTools, so what stays here is mainly the order of the steps. The warning badge takes
 * its own path through setAlertLevelWithAlertList and does not depend on an observation.
 */
#include "Veltrano/favourites/cells/FavoriteCell_old.h"

#include "Veltrano/favourites/cells/FavoriteRowTools.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVButton.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "platform/foundation/LocaleNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace app {
namespace {

FavoriteRowTools::Clock& clock() { return FavoriteRowTools::clockOf<FavoriteCell_old>(); }

}  // namespace

FavoriteCell_old::FavoriteCell_old(Style style, const std::string& reuseIdentifier)
    : pf::ui::TableViewCell(style, reuseIdentifier),
      cityLabel_(FavoriteRowTools::label(18, true)),
      updateLabel_(FavoriteRowTools::label(12)),
      regionLabel_(FavoriteRowTools::label(13)),
      ttLabel_(FavoriteRowTools::label(26)),
      symbolView_(std::make_shared<pf::ui::ImageView>()),
      alertImage_(std::make_shared<pf::ui::ImageView>()),
      pseudoAccessory_(std::make_shared<OVButton>(pf::Rect{}, pf::ui::Button::Type::DetailDisclosure)) {
    ttLabel_->setTextAlignment(pf::TextAlignment::Right);
    pseudoAccessory_->setTintColor(pf::Color::whiteColor());
    for (const auto& view : std::initializer_list<std::shared_ptr<pf::ui::View>>{
             cityLabel_, regionLabel_, updateLabel_, symbolView_, ttLabel_, alertImage_, pseudoAccessory_})
        contentView().addSubview(view);
    doInit();
    localeObserver_ = pf::NotificationCenter::defaultCenter().addObserver(
        pf::CurrentLocaleDidChangeNotification, nullptr, [this](const pf::Notification& n) { localeDidChange(n); });
}

void FavoriteCell_old::doInit() { FavoriteRowTools::setUpRow(*this, true); }

void FavoriteCell_old::localeDidChange(const pf::Notification&) { doInit(); }

void FavoriteCell_old::prepareForReuse() {
    TableViewCell::prepareForReuse();
    obs_.reset();
}

void FavoriteCell_old::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const pf::Rect bounds = contentView().bounds();
    // The button is 22 wide and starts 36 from the right edge, so it ends 14 short of it. The 40
    // points passed as trailing below leave 4 between the temperature and the button; change both
    // together.
    pseudoAccessory_->setFrame({bounds.width - 36, (bounds.height - 22) / 2, 22, 22});
    const auto f = FavoriteRowTools::frames(bounds, 40, 84);
    ttLabel_->setFrame(f.temperature);
    symbolView_->setFrame(f.symbol);
    alertImage_->setFrame(f.badge);
    cityLabel_->setFrame(f.line1);
    regionLabel_->setFrame(f.line2);
    updateLabel_->setFrame(f.line3);
}

void FavoriteCell_old::setObs(std::shared_ptr<vbase::WSObs> obs, std::shared_ptr<vbase::LocationResult> location) {
    obs_ = std::move(obs);
    location_ = std::move(location);
    update();
}

void FavoriteCell_old::update() {
    // An absent temperature stops here with the views unchanged; a number that stands for a
    // missing one goes on and is shown as "-".
    if (!obs_ || !obs_->tt()) return;
    vbase::WSObs& obs = *obs_;
    ttLabel_->setText(FavoriteRowTools::temperatureText(obs));
    const pf::TimeZone zone = FavoriteRowTools::zoneOf(location_.get());
    updateLabel_->setText(FavoriteRowTools::timeText(clock(), obs, zone));
    // The result is stored on the shared observation, so the sun calculation is done once for it
    // and later updates reuse the answer.
    if (!obs.daylightSet()) {
        obs.setDaylightSet(true);
        obs.setIsDaylight(FavoriteRowTools::isDaylight(clock(), obs, location_.get(), zone));
    }
    setBackgroundColor(obs.isDaylight() ? Colors::daytime() : Colors::nighttime());
    // The picture is made for the symbol view's size, so a pending layout must run first; a new
    // row would otherwise ask for a picture of zero size.
    layoutIfNeeded();
    const pf::Rect box = symbolView_->bounds();
    symbolView_->setImage(FavoriteRowTools::symbol(obs, box.width, box.height));
}

void FavoriteCell_old::setAlertLevelWithAlertList(const pf::Array* alerts) {
    alertImage_->setImage(FavoriteRowTools::badgeImage(alerts ? FavoriteRowTools::highestSeverity(*alerts) : 0));
}

}  // namespace app
