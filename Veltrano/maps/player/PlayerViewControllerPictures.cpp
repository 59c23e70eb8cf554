// The player's lists and pictures: reloading for the map type, setting up a list, showing and
// preloading pictures, and the answers of their downloads.
#include <algorithm>
#include <cmath>

#include "Veltrano/maps/player/HoverView.h"
#include "Veltrano/maps/player/MapView.h"
#include "Veltrano/maps/player/OVSlider.h"
#include "Veltrano/maps/player/PlayerImages.h"
#include "Veltrano/maps/player/PlayerTexts.h"
#include "Veltrano/maps/player/PlayerViewController.h"
#include "Veltrano/maps/player/ProjectorConf.h"
#include "Veltrano/shell/interface/TitleView.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationQueue.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/scroll/ScrollView.h"

namespace app {

namespace {

// Fetches the picture list for the current map type, joins the forecast to it and shows and
// preloads its pictures. Both reloadViewForCurrentMapType and updatePictures build a list and pass
// it to setupTimestamps, which replaces iList_, tsDates_ and currentPic_; those share one index,
// so they must change together. updatePictures then starts a chain in imageReceived, which
// requests at most one download per call and is called again from the download answers. The
// pictures report back only after adoptPictures has made the player their delegate.
pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }

// Gives an empty list, not null, when the key is missing or holds something else, so callers can
// use the result unchecked.
std::shared_ptr<vbase::ImageList> listOf(const pf::Dictionary& dict) {
    const auto found = dict.find(PlayerViewController::kDescriptorsKey);
    auto list = found == dict.end() ? nullptr : found->second.objectAs<vbase::ImageList>();
    return list ? list : std::make_shared<vbase::ImageList>();
}

std::shared_ptr<const pf::Image> areaImage(const std::string& area, const char* suffix) {
    return pf::Image::named(pf::format("%@%@", area, suffix), pf::Bundle::forDeliverable("Veltrano"));
}

}  // namespace

std::size_t PlayerViewController::pictureCount() const { return iList_ ? iList_->images().size() : 0; }

std::int64_t PlayerViewController::countryId() const {
    const auto city = store()->cityObject();
    // 0 stands for no city or no country; the store is still asked with it and then decides what
    // list comes back.
    return city && city->country() ? city->country()->integerValue() : 0;
}

pf::Dictionary PlayerViewController::listFor(const std::string& type, bool checkStaleness) const {
    return checkStaleness ? store()->imagesForCountry(countryId(), type)
                          : store()->availableImagesForCountry(countryId(), type);
}

bool PlayerViewController::hasPictures(const std::string& type) const { return !listOf(listFor(type, true))->images().empty(); }

std::size_t PlayerViewController::appendForecast(vbase::ImageList& list, const std::string& forecastType) const {
    const auto forecast = listOf(listFor(forecastType, false));
    // Only pictures after the newest observed one: the times are sorted apart from the pictures,
    // so an earlier one would put every later time out of step with its picture.
    std::optional<pf::Date> newest;
    for (const auto& picture : list.images())
        if (picture->dtg() && (!newest || *picture->dtg() > *newest)) newest = picture->dtg();
    std::size_t appended = 0;
    for (const auto& picture : forecast->images()) {
        // Checked against the growing list, so a time that occurs twice in the forecast is
        // appended once; newest stays fixed at the observed pictures. With observed times up to
        // 12:00, a forecast of 11:55, 12:00, 12:05 and 12:10 adds two pictures. With no observed
        // time at all, only missing and repeated times are left out.
        if (!picture->dtg() || list.containsDTG(*picture->dtg())) continue;
        if (newest && *picture->dtg() <= *newest) continue;
        list.images().push_back(picture);
        ++appended;
    }
    return appended;
}

void PlayerViewController::adoptPictures(const vbase::ImageList& list) {
    // Weak, so that the pictures do not keep the player alive.
    const std::weak_ptr<pf::Object> me = std::static_pointer_cast<pf::Object>(self());
    for (const auto& picture : list.images()) picture->setDelegate(me);
}

void PlayerViewController::storeImgType(const std::string& type) {
    // Leaves kRadarTypeKey alone: a fallback for want of pictures does not overwrite the radar
    // type the user chose, which changeMapType reads.
    imgType_ = type;
    defaults().setObject(pf::Value(type), kImgTypeKey);
}

// ---- Reload ---------------------------------------------------------------------------------

void PlayerViewController::reloadViewForCurrentMapType() {
    Outlets& o = outlets_;
    // A pass that finds no pictures switches the type and starts over, so that title and buttons
    // match the new type. The order is precipitation radar, radar, satellite; satellite is
    // accepted even when empty, which ends the loop after three passes at most.
    for (;;) {
        const bool satellite = imgType_ == kSatellite;
        // 1. Title and buttons.
        if (maintitle_) maintitle_->setCityName(PlayerTexts::localized(satellite ? "Satellite" : "Radar"));
        if (o.contentSwitchButton)
            o.contentSwitchButton->setImage(
                PlayerImages::named(satellite ? PlayerImages::kSwitchToRadar : PlayerImages::kSwitchToSatellite));
        if (!satellite) {
            const bool hidden = defaults().boolForKey(kOverlayHiddenKey);
            if (o.overlayImg) o.overlayImg->setHidden(hidden);
            overlayButton_->setSelected(hidden);
            chartButton_->setSelected(imgType_ == kPrecRadar);
        }
        overlayButton_->setHidden(satellite);
        chartButton_->setHidden(satellite);
        // 2. With the list held so far.
        const bool empty = pictureCount() == 0;
        // Judged by the list from before this reload, as setupTimestamps runs only in step 10. On
        // a first load the views are therefore hidden here, and imageReceived shows them later.
        if (o.scrollview) o.scrollview->setHidden(empty);
        if (o.toolbar) o.toolbar->setHidden(empty);
        // An empty slider and blank times say nothing: the panel goes with the map.
        if (o.hoverView) o.hoverView->setHidden(empty);
        // 3.
        stopPlaying();
        if (o.scrollview) o.scrollview->setZoomScale(1, false);
        if (o.scrollview && o.mapView) o.scrollview->setContentSize(o.mapView->bounds().size());
        // 4. What the other switches can offer.
        if (imgType_ == kPrecRadar) {
            chartButton_->setEnabled(true);
        } else if (imgType_ == kRadar) {
            const bool available = hasPictures(kPrecRadar);
            chartButton_->setEnabled(available);
            if (!available) chartButton_->setSelected(false);
        } else if (titleItem_) {
            titleItem_->setEnabled(hasPictures(kRadar));
        }
        // 5. A fresh list once per settings change.
        if (needUpdate_) {
            // The flag is cleared in the first pass, so a fallback pass does not post again and
            // the notice carries the type tried first. Coalescing by name merges requests still
            // waiting in the queue.
            pf::NotificationQueue::defaultQueue().enqueueNotification(
                {NeedPictureConfigUpdateNotification, this, {{kNotificationImgTypeKey, pf::Value(imgType_)}}},
                pf::NotificationQueue::PostingStyle::ASAP, pf::NotificationQueue::CoalescingOnName);
            needUpdate_ = false;
        }
        // 6., 7. The list, falling back to the next type while empty.
        pf::Dictionary dict = listFor(imgType_, true);
        auto list = listOf(dict);
        if (list->images().empty() && imgType_ != kSatellite) {
            storeImgType(imgType_ == kPrecRadar ? kRadar : kSatellite);
            defaults().synchronize();
            continue;
        }
        // 8., 9.
        adoptPictures(*list);
        double xstart = 1;
        if (imgType_ != kSatellite) {
            // The forecast's type is the radar type with "prog" in front, as in "progradar";
            // titleForPicture recognises forecasts by the same prefix.
            const std::size_t appended = appendForecast(*list, "prog" + imgType_);
            // A second pass, because the forecast pictures just appended have no delegate set by
            // the first.
            adoptPictures(*list);
            const std::size_t total = list->images().size();
            // The observed share of the list: 20 observed and 5 forecast pictures give 1 - 5/25 =
            // 0.8. Without a forecast it is 1.
            xstart = total == 0 ? 1 : 1 - static_cast<double>(appended) / static_cast<double>(total);
        }
        // When the dictionary held no list, listOf made a new one that is not in it yet; without
        // this, setupTimestamps would not see what was appended.
        dict[kDescriptorsKey] = pf::Value(std::static_pointer_cast<pf::Object>(list));
        if (o.sliderOut) {
            // Must come before setupTimestamps, which reads the value back from the slider to
            // choose the first picture.
            o.sliderOut->setXstart(xstart);
            o.sliderOut->setNeedsLayout();
        }
        // 10.
        setupTimestamps(dict);
        // 11. The projection of the pictures' region.
        std::optional<std::string> region;
        const auto city = store()->cityObject();
        // Satellite regions follow the city's coordinates and fall back to the country; for radar
        // the country number itself, as text, names the region.
        if (imgType_ == kSatellite) {
            if (city && city->latitude() && city->longitude())
                region = vbase::ImageList::regionForLongitude(city->longitude()->doubleValue(),
                                                               city->latitude()->doubleValue(), imgType_);
            else
                region = DataStore::regionForCountryId(countryId());
        } else {
            region = std::to_string(countryId());
        }
        if (o.mapView) {
            auto conf = region ? ProjectorConf::initWithRegion(*region) : nullptr;
            o.mapView->setProjectorConf(conf);
            if (conf) {
                // Sized first: resetScrollView hands the map's new bounds to the projector and
                // works out the offset from them.
                fitMapView(*conf);
                resetScrollView();
            }
        }
        return;
    }
}

// The picture keeps its proportions: the map is as high as the scroll view and as wide as the
// picture's shape makes it, so a narrow screen scrolls sideways to the location and a wide one
// shows the whole map centred.
void PlayerViewController::fitMapView(const ProjectorConf& conf) {
    auto& map = outlets_.mapView;
    auto& scroll = outlets_.scrollview;
    if (!map || !scroll || conf.documentWidth <= 0 || conf.documentHeight <= 0) return;
    const double height = scroll->bounds().height;
    // For a scroll view 600 high and a document of 800 by 1200 the map becomes 400 wide. The check
    // above keeps the divisor from being zero.
    const double width = std::round(height * conf.documentWidth / conf.documentHeight);
    map->setFrame({0, 0, width, height});
    scroll->setContentSize(map->bounds().size());
}

void PlayerViewController::updatePictures() {
    // Unlike the reload, this keeps the map type even if the list turns out empty.
    pf::Dictionary dict = listFor(imgType_, false);
    auto list = listOf(dict);
    double xstart = 1;
    if (imgType_ != kSatellite) {
        const std::size_t appended = appendForecast(*list, "prog" + imgType_);
        const std::size_t total = list->images().size();
        xstart = total == 0 ? 1 : 1 - static_cast<double>(appended) / static_cast<double>(total);
    }
    dict[kDescriptorsKey] = pf::Value(std::static_pointer_cast<pf::Object>(list));
    if (outlets_.sliderOut) outlets_.sliderOut->setXstart(xstart);
    adoptPictures(*list);
    setupTimestamps(dict);
    // setupTimestamps returns early on an empty list without resetting this, so it is done here as
    // well.
    nextPic_ = 0;
    imageReceived();
}

// ---- A list ---------------------------------------------------------------------------------

void PlayerViewController::setupTimestamps(const pf::Dictionary& dict) {
    Outlets& o = outlets_;
    iList_ = listOf(dict);
    const std::size_t n = iList_->images().size();
    // currentPic_ keeps its old value here, so code that indexes the list must compare with
    // pictureCount() first.
    if (n == 0) {
        tsDates_.clear();
        if (o.lastUpdate) o.lastUpdate->setText("");
        if (maintitle_) maintitle_->setHidden(true);
        if (o.timestamp) o.timestamp->setText("");
        if (o.sliderOut) {
            o.sliderOut->setMaximumValue(0);
            o.sliderOut->setDtgs({});
        }
        return;
    }
    const double xstart = o.sliderOut ? o.sliderOut->xstart() : 1;
    if (o.sliderOut) {
        o.sliderOut->setMaximumValue(static_cast<double>(n - 1));
        // Starts at the newest observed picture: 25 pictures and xstart 0.8 give 0.8 * 25 - 1 =
        // 19, the last of the 20 observed; xstart 1 gives 24. The index is read back so that it
        // agrees with the slider.
        o.sliderOut->setValue(xstart * static_cast<double>(n) - 1);
        currentPic_ = static_cast<std::int64_t>(o.sliderOut->value());
    } else {
        currentPic_ = std::clamp<std::int64_t>(static_cast<std::int64_t>(xstart * static_cast<double>(n) - 1), 0,
                                               static_cast<std::int64_t>(n - 1));
    }
    tsDates_.clear();
    // A picture without a time still gets an entry, so tsDates_ is as long as the list and an
    // index valid for one is valid for the other. After the sort, time and picture match only if
    // the list itself is in time order.
    for (const auto& picture : iList_->images()) tsDates_.push_back(picture->dtg().value_or(pf::Date(0)));
    std::sort(tsDates_.begin(), tsDates_.end());
    if (o.sliderOut) o.sliderOut->setDtgs(tsDates_);
    titleForPicture(*iList_->images()[static_cast<std::size_t>(currentPic_)]);
    handleImageFromDisk(*iList_->images()[static_cast<std::size_t>(currentPic_)]);
    // Background and overlay are chosen once per list, by the first picture's area; satellite
    // pictures get neither.
    const auto& first = *iList_->images().front();
    const bool radar = imgType_ != kSatellite;
    if (o.backgroundImg) o.backgroundImg->setImage(radar ? areaImage(first.area(), "_radar_background.png") : nullptr);
    if (o.overlayImg) o.overlayImg->setImage(radar ? areaImage(first.area(), "_radar_overlay.png") : nullptr);
    localFormat_.setTimeZone(pf::TimeZone::defaultTimeZone());
    if (o.lastUpdate) {
        const auto stored = iList_->images().back()->insertdtg();
        o.lastUpdate->setText(stored ? pf::format(PlayerTexts::localized("Last updated at: %@"),
                                                  localFormat_.stringFromDate(*stored))
                                     : "");
    }
    if (maintitle_) {
        maintitle_->setHidden(false);
        maintitle_->setTimezone(pf::TimeZone::defaultTimeZone().name());
        maintitle_->setDateUTC(tsDates_[static_cast<std::size_t>(currentPic_)]);
    }
    if (o.timestamp) o.timestamp->setText(shortDateFormatter_.stringFromDate(tsDates_[static_cast<std::size_t>(currentPic_)]));
    nextPic_ = 0;
    numLoadingImg_ = 0;
}

void PlayerViewController::showPicture(std::int64_t index) {
    // An index outside the list is ignored and the picture shown stays.
    if (index < 0 || static_cast<std::size_t>(index) >= pictureCount()) return;
    auto& picture = *iList_->images()[static_cast<std::size_t>(index)];
    titleForPicture(picture);
    handleImageFromDisk(picture);
    const pf::Date at = tsDates_[static_cast<std::size_t>(index)];
    if (maintitle_) {
        maintitle_->setTimezone(pf::TimeZone::defaultTimeZone().name());
        maintitle_->setDateUTC(at);
    }
    if (outlets_.timestamp) outlets_.timestamp->setText(shortDateFormatter_.stringFromDate(at));
}

void PlayerViewController::handleImageFromDisk(vbase::ImageDescriptor& picture) {
    auto image = picture.imageFromDisk();
    // A missing file clears the view and starts the indicator. connectionDidFinishLoading looks
    // for that empty view and tries the current picture again.
    if (outlets_.radarPics) outlets_.radarPics->setImage(image);
    if (!isViewLoaded() || !outlets_.loadingIndicator) return;
    if (image)
        outlets_.loadingIndicator->stopAnimating();
    else
        outlets_.loadingIndicator->startAnimating();
}

void PlayerViewController::titleForPicture(const vbase::ImageDescriptor& picture) {
    if (!maintitle_) return;
    const std::string& type = picture.imgtype();
    if (type == kRadar || type == kPrecRadar) {
        maintitle_->setCityName(radarTitle_);
        // Cleared so that the forecast mark does not stay when playback wraps from the last
        // forecast to an observed picture. Satellite pictures match neither branch and keep the
        // title set by the reload.
        maintitle_->setCity2Name("");
    } else if (type.rfind("prog", 0) == 0) {
        maintitle_->setCityName(radarTitle_);
        maintitle_->setCity2Name(PlayerTexts::localized("(Forecast)"));
    }
}

// ---- Preloading -----------------------------------------------------------------------------

void PlayerViewController::imageReceived() {
    Outlets& o = outlets_;
    for (;;) {
        // The starting call counts too, so the counter runs one ahead of the answers. With 3
        // uncached pictures it reads 1 when the first is requested, 3 when the third is, and 4
        // after the last answer.
        ++numLoadingImg_;
        if (!isViewLoaded()) return;
        const auto n = static_cast<std::int32_t>(pictureCount());
        if (numLoadingImg_ >= n) {
            o.loadbar->setHidden(true);
            o.sliderOut->setHidden(false);
            pf::ui::Application::shared().setNetworkActivityIndicatorVisible(false);
            // Only a file at hand: asking for a missing one starts its download again, and a picture
            // that keeps failing would be asked for at every answer, without end.
            if (currentPic_ < n) {
                auto& current = *iList_->images()[static_cast<std::size_t>(currentPic_)];
                if (!current.needsDownload()) handleImageFromDisk(current);
            }
        } else {
            o.sliderOut->setHidden(true);
            o.loadbar->setHidden(false);
            // Here the counter is at least 1 and below n, so n cannot be zero.
            o.loadbar->setProgress(static_cast<double>(numLoadingImg_) / n);
            pf::ui::Application::shared().setNetworkActivityIndicatorVisible(true);
        }
        o.scrollview->setHidden(false);
        o.toolbar->setHidden(false);
        if (o.hoverView) o.hoverView->setHidden(false);
        o.noConnection->setHidden(true);
        view().bringSubviewToFront(o.noConnection.get());
        if (nextPic_ >= n) return;
        auto picture = iList_->images()[static_cast<std::size_t>(nextPic_)];
        if (!picture->needsDownload()) {
            // A cached picture counts at once; the chain goes on with the next one.
            ++nextPic_;
            continue;
        }
        // Needed because the counter runs ahead: for the last picture the branch above has already
        // hidden the bar and shown the slider.
        o.loadbar->setHidden(false);
        o.sliderOut->setHidden(true);
        picture->loadImageFromNet();
        // Moves on whatever the answer will be, so a failed picture is not requested again by this
        // chain.
        ++nextPic_;
        return;
    }
}

void PlayerViewController::connectionDidFinishLoading(const vbase::OVImageDownload&) {
    const auto n = static_cast<std::int64_t>(pictureCount());
    // Only an empty view is filled, so an arriving download does not disturb a picture already
    // shown.
    if (currentPic_ < n && outlets_.radarPics && !outlets_.radarPics->image())
        handleImageFromDisk(*iList_->images()[static_cast<std::size_t>(currentPic_)]);
    // A success restarts the count, which makes it a count of failures in a row.
    failedDownloads_ = 0;
    if (isViewLoaded()) outlets_.noConnection->setHidden(true);
    imageReceived();
}

void PlayerViewController::connectionDidFail(const vbase::OVImageDownload&) {
    ++failedDownloads_;
    // Has to run before the test below, because it hides the no-connection notice. With 3 pictures
    // the notice appears at the third failure in a row.
    imageReceived();
    if (isViewLoaded() && failedDownloads_ >= static_cast<std::int32_t>(pictureCount()))
        outlets_.noConnection->setHidden(false);
}

}  // namespace app
