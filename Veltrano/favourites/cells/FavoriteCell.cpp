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

FavoriteRowTools::Clock& clock() {
    static FavoriteRowTools::Clock shared;
    return shared;
}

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

void FavoriteCell::setUp() {
    FavoriteRowTools::setUpRow(*this, true);
    setLayoutMargins({});
    setPreservesSuperviewLayoutMargins(false);
}

void FavoriteCell::localeDidChange(const pf::Notification&) { setUp(); }

void FavoriteCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const pf::Rect bounds = contentView().bounds();
    const double w = bounds.width;
    const double h = bounds.height;
    const double symbol = std::min(44.0, h - 12);
    const double right = w - 8;
    ttLabel_->setFrame({right - 72, (h - 32) / 2, 72, 32});
    symbolView_->setFrame({right - 72 - symbol, (h - symbol) / 2, symbol, symbol});
    // The badge sits on the symbol's upper left corner, leaving the texts their width.
    alertImage_->setFrame({right - 72 - symbol - 12, (h - symbol) / 2 - 2, 22, 20});
    const double text = std::max(0.0, right - 72 - symbol - 12 - 18);
    cityLabel_->setFrame({14, 6, text, 22});
    regionLabel_->setFrame({14, 28, text, 16});
    updateLabel_->setFrame({14, 44, text, 15});
}

void FavoriteCell::setObs(std::shared_ptr<vbase::WSObs> obs, std::shared_ptr<vbase::LocationResult> location) {
    obs_ = std::move(obs);
    location_ = std::move(location);
    alertImage_->setHidden(true);
    update();
}

void FavoriteCell::update() {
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
    if (!obs.daylightSet()) {
        obs.setDaylightSet(true);
        obs.setIsDaylight(FavoriteRowTools::isDaylight(clock(), obs, location_.get(), zone));
    }
    setBackgroundColor(obs.isDaylight() ? Colors::daytime() : Colors::nighttime());
    layoutIfNeeded();
    const pf::Rect box = symbolView_->bounds();
    symbolView_->setImage(obs.date() ? FavoriteRowTools::symbol(obs, box.width, box.height) : nullptr);
}

void FavoriteCell::setAlertLevelWithAlertList(const pf::Array* alerts) {
    const std::int64_t level = alerts ? FavoriteRowTools::highestSeverity(*alerts) : 0;
    if (level < 1) {
        alertImage_->setHidden(true);
        return;
    }
    alertImage_->setImage(FavoriteRowTools::badgeImage(level));
    alertImage_->setHidden(false);
}

}  // namespace app
