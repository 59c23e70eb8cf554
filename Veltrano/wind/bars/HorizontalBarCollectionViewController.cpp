/*
 * Fills a strip of equal columns with the next hours' wind at one location. setLocation drives it:
 * it sets the hour formatter to the place's zone, reads the forecast, stores the usable steps and
 * reloads, after which the data source methods answer from what was stored. Unset hours mean no
 * section at all, while an empty list means one section without columns. The layout methods give
 * each column an eighth of the width with no gaps between them.
 */
#include "Veltrano/wind/bars/HorizontalBarCollectionViewController.h"

#include <algorithm>
#include <cmath>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/wind/bars/HorizontalBarCollectionViewCell.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/Storyboard.h"

namespace app {

// The hours stay unset here, so the strip has no section until setLocation supplies some.
HorizontalBarCollectionViewController::HorizontalBarCollectionViewController()
    : location_(vbase::LocationResult::defaultSearchResult()) {}

void HorizontalBarCollectionViewController::registerScene(const std::string& storyboard) {
    pf::ui::Storyboard::registerScene<HorizontalBarCollectionViewController>(
        storyboard, kSceneIdentifier,
        {.view = [](HorizontalBarCollectionViewController& strip, pf::ui::View&, pf::ui::NibBuilder&) {
            // The prototype is registered under the same identifier that cellForItemAtIndexPath
            // dequeues; the two must stay in step.
            strip.collectionView().registerCell(
                kCellIdentifier, pf::ui::Nib::prototype<pf::ui::CollectionViewCell>([](pf::ui::NibBuilder& builder) {
                    return builder.make<HorizontalBarCollectionViewCell>(kCellIdentifier);
                }));
        }});
}

void HorizontalBarCollectionViewController::viewDidLoad() {
    CollectionViewController::viewDidLoad();
    collectionView().setBackgroundColor(Colors::background());
    collectionView().setScrollEnabled(false);
}

// No location, no zone name and an empty zone name are treated alike.
bool HorizontalBarCollectionViewController::hasZoneName() const {
    if (!location_) return false;
    const auto name = location_->timezone();
    return name && !name->empty();
}

void HorizontalBarCollectionViewController::setLocation(std::shared_ptr<const vbase::Location> location) {
    location_ = std::move(location);
    if (!hasZoneName()) {
        // Never the hours of the place shown before: without a zone there is nothing to show.
        hours_.reset();
        // Without a loaded view there is no strip to refresh, and the cleared hours are read when
        // one is shown.
        if (isViewLoaded()) collectionView().reloadData();
        return;
    }
    // The name is known to be present after the test above. A name the platform cannot resolve
    // falls back to the device's zone.
    const pf::TimeZone zone = pf::TimeZone::named(*location_->timezone()).value_or(pf::TimeZone::defaultTimeZone());
    dateFormatter_.setDateFormat("HH");
    dateFormatter_.setTimeZone(zone);
    const auto range = vbase::OVTimeRange::timeRangeFromNowToOffset(8, zone);
    std::vector<std::shared_ptr<vbase::WSHour>> found;
    const auto uid = location_->uid();
    // A missing or zero uid skips the weather query. The list is then empty but set, which gives
    // one section with no columns.
    if (uid && uid->integerValue() != 0) {
        // What is filtered here is a precondition of the cell, whose configure reads the date
        // without testing it.
        for (auto& hour : vbase::WeatherService::sharedManager().weatherDataHoursForRange(range, location_)) {
            // A step without its end or length cannot be shown as a column.
            if (hour && hour->date() && hour->interval()) found.push_back(std::move(hour));
        }
    }
    // The new hours are stored before the reload, since the reload asks for the counts and cells
    // that depend on them.
    hours_ = std::move(found);
    collectionView().reloadData();
}

std::optional<int> HorizontalBarCollectionViewController::numberOfSectionsInCollectionView(pf::ui::CollectionView&) {
    return hours_ ? 1 : 0;
}

int HorizontalBarCollectionViewController::numberOfItemsInSection(pf::ui::CollectionView&, int) {
    if (!hasZoneName() || !hours_) return 0;
    // Ten stored steps give eight columns, three give three.
    return static_cast<int>(std::min<std::size_t>(hours_->size(), kMaxColumns));
}

std::shared_ptr<pf::ui::CollectionViewCell> HorizontalBarCollectionViewController::cellForItemAtIndexPath(
    pf::ui::CollectionView& collectionView, const pf::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<HorizontalBarCollectionViewCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath));
    // A cell of another class is answered with a plain empty one, as the method has to return some
    // cell.
    if (!cell) return std::make_shared<pf::ui::CollectionViewCell>();
    const auto index = static_cast<std::size_t>(indexPath.item());
    // The index is checked again before the record is read; one past the stored hours leaves the
    // cell unconfigured.
    if (hours_ && location_ && index < hours_->size()) cell->configure(*(*hours_)[index], *location_, dateFormatter_);
    return cell;
}

std::optional<pf::Size> HorizontalBarCollectionViewController::sizeForItemAtIndexPath(pf::ui::CollectionView& collectionView,
                                                                                      pf::ui::CollectionViewFlowLayout&,
                                                                                      const pf::ui::IndexPath&) {
    const pf::Rect bounds = collectionView.bounds();
    // An eighth of the width, rounded to whole points: 320 gives 40, and 375 gives 47 from 46.875.
    return pf::Size{std::round(bounds.width * 0.125), bounds.height};
}

std::optional<pf::EdgeInsets> HorizontalBarCollectionViewController::insetForSectionAtIndex(pf::ui::CollectionView&,
                                                                                            pf::ui::CollectionViewFlowLayout&, int) {
    return pf::EdgeInsets{0, 0, 0, 0};
}

std::optional<double> HorizontalBarCollectionViewController::minimumInteritemSpacingForSectionAtIndex(
    pf::ui::CollectionView&, pf::ui::CollectionViewFlowLayout&, int) {
    return 0.0;
}

std::optional<double> HorizontalBarCollectionViewController::minimumLineSpacingForSectionAtIndex(
    pf::ui::CollectionView&, pf::ui::CollectionViewFlowLayout&, int) {
    return 0.0;
}

}  // namespace app
