/*
 * Draws a table row for one observation: temperature, time, weather symbol, warning badge and a
 * background for day or night. setObs stores the record with its location and draws through
 * updateRow; update draws the same record again after a store notice that carries its uid.
 * setTemperature bypasses the stored record and writes two labels from the values it is given. The
 * two name labels are placed here but their text is never set here; the row's user fills them
 * through the accessors.
 */
#include "Veltrano/favourites/cells/DashboardCell.h"

#include <exception>

#include "Veltrano/favourites/cells/FavoriteRowTools.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVButton.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace app {
namespace {

FavoriteRowTools::Clock& clock() { return FavoriteRowTools::clockOf<DashboardCell>(); }

}  // namespace

DashboardCell::DashboardCell(Style style, const std::string& reuseIdentifier)
    : pf::ui::TableViewCell(style, reuseIdentifier),
      cityNameProvinceName_(FavoriteRowTools::label(17, true)),
      countryName_(FavoriteRowTools::label(13)),
      ttLabel_(FavoriteRowTools::label(26)),
      updateLabel_(FavoriteRowTools::label(12)),
      symbolView_(std::make_shared<pf::ui::ImageView>()),
      alertImage_(std::make_shared<pf::ui::ImageView>()),
      infoButton_(std::make_shared<OVButton>(pf::Rect{}, pf::ui::Button::Type::InfoLight)),
      highlightView_(std::make_shared<pf::ui::View>()) {
    ttLabel_->setTextAlignment(pf::TextAlignment::Right);
    infoButton_->setTintColor(pf::Color::whiteColor());
    highlightView_->setBackgroundColor(pf::Color::clearColor());
    // Subviews are stacked in the order they are added, so highlightView_ has to come first to lie
    // beneath the labels and pictures.
    for (const auto& view : std::initializer_list<std::shared_ptr<pf::ui::View>>{
             highlightView_, cityNameProvinceName_, countryName_, updateLabel_, symbolView_, ttLabel_, alertImage_,
             infoButton_})
        contentView().addSubview(view);
    doInit();
}

void DashboardCell::doInit() {
    setBackgroundColor(Colors::daytime());
    auto selected = std::make_shared<pf::ui::View>(bounds());
    selected->setBackgroundColor(Colors::select());
    setSelectedBackgroundView(std::move(selected));
    // Zero inset and margins, with none taken over from the superview, let the separator run
    // across the whole width.
    setSeparatorInset({});
    setLayoutMargins({});
    setPreservesSuperviewLayoutMargins(false);
}

void DashboardCell::layoutSubviews() {
    // The base class goes first, since every frame below is measured from the content view's
    // bounds.
    TableViewCell::layoutSubviews();
    const pf::Rect bounds = contentView().bounds();
    highlightView_->setFrame(bounds);
    // In a content area of 320 by 64 the button lands at x 286 and y 21, which leaves 12 points
    // free on its right.
    infoButton_->setFrame({bounds.width - 34, (bounds.height - 22) / 2, 22, 22});
    const auto f = FavoriteRowTools::frames(bounds, 40, 84);
    ttLabel_->setFrame(f.temperature);
    symbolView_->setFrame(f.symbol);
    alertImage_->setFrame(f.badge);
    cityNameProvinceName_->setFrame(f.line1);
    countryName_->setFrame(f.line2);
    updateLabel_->setFrame(f.line3);
}

// Once a failed draw has emptied obs_, update ignores store notices until the next call here
// supplies a record.
void DashboardCell::setObs(std::shared_ptr<vbase::WSObs> obs, std::shared_ptr<vbase::LocationResult> location) {
    obs_ = std::move(obs);
    location_ = std::move(location);
    try {
        updateRow();
    } catch (const std::exception& e) {
        // A record that cannot be shown is let go rather than shown half.
        pf::Log::write(std::string("dashboard row dropped its observation: ") + e.what());
        obs_.reset();
    }
}

void DashboardCell::updateRow() {
    if (!obs_ || !obs_->tt()) return;
    vbase::WSObs& obs = *obs_;
    ttLabel_->setText(FavoriteRowTools::temperatureText(obs));
    const pf::TimeZone zone = FavoriteRowTools::zoneOf(location_.get());
    updateLabel_->setText(FavoriteRowTools::timeText(clock(), obs, zone));
    // Decided at every update: the row may show the same record across sunset.
    const bool day = FavoriteRowTools::isDaylight(clock(), obs, location_.get(), zone);
    const pf::Color look = day ? Colors::daytime() : Colors::nighttime();
    pf::ui::View::animateWithDuration(kLookDuration, [this, look] { setBackgroundColor(look); });
    // The symbol is drawn to the view's size, so pending layout must be finished before the bounds
    // are read.
    layoutIfNeeded();
    const pf::Rect box = symbolView_->bounds();
    symbolView_->setImage(FavoriteRowTools::symbol(obs, box.width, box.height));
}

// A null list counts as severity 0, the same value that is passed on when nothing is in force.
void DashboardCell::setAlertLevelForAlertList(const pf::Array* alerts) {
    alertImage_->setImage(FavoriteRowTools::badgeImage(alerts ? FavoriteRowTools::highestSeverity(*alerts) : 0));
}

void DashboardCell::update(const pf::Notification& notification) {
    if (!obs_) return;
    const pf::Value* uid = pf::find(notification.userInfo, "uid");
    const auto noticed = uid ? vbase::Number::fromValue(*uid) : std::nullopt;
    const auto own = obs_->uid();
    // Both sides need a readable uid and the integers must match; a notice without one, or for
    // another record, leaves the row alone.
    if (!noticed || !own || noticed->integerValue() != own->integerValue()) return;
    // Refreshed before drawing, because updateRow reads its values from this same object.
    if (auto context = obs_->managedObjectContext()) context->refreshObject(obs_, false);
    updateRow();
}

// Neither obs_ nor the symbol changes, so the next updateRow that draws replaces both texts with
// the stored record's.
void DashboardCell::setTemperature(const vbase::Number& celsius, pf::Date date, const vbase::LocationResult& location) {
    const auto unit = pf::UserDefaults::standardUserDefaults().integerForKey(keys::kTemperature);
    ttLabel_->setText(vbase::MeteoMapping::formattedTempString(celsius, static_cast<int>(unit)));
    // The clock is fetched by cell type, not by row, so the zone is set before each use and not
    // assumed from an earlier one.
    clock().formatter->setTimeZone(FavoriteRowTools::zoneOf(&location));
    updateLabel_->setText(clock().formatter->stringFromDate(date));
}

void DashboardCell::setEditing(bool editing, bool animated) {
    TableViewCell::setEditing(editing, animated);
    symbolView_->setHidden(editing);
    infoButton_->setHidden(editing);
    // Leaving edit mode brings the badge back only if it has a picture.
    alertImage_->setHidden(editing || !alertImage_->image());
}

}  // namespace app
