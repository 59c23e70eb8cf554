/*
 * Shows the device camera with the current weather laid over the preview, then renders photo and
 * overlay into one picture that is displayed, put into an album and offered for sharing. Loading
 * wires the outlets, restores the stored design and corner and fills both sets of designs with
 * weather; the first appearance asks for camera access and opens the picker. From then on three
 * pieces of state decide what is seen: the design number, the corner (top_ and left_) and the
 * orientation in which the device is held. The photo area keeps its upright coordinates
 * throughout, so overlay, buttons and swipes are turned in relation to it. The shot is placed
 * beneath the overlay in that same area, which is why rendering the area yields the finished
 * picture.
 */
#include "Veltrano/media/photos/PhotoTaggerViewController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Veltrano/media/common/MediaTexts.h"
#include "Veltrano/media/photos/PHPhotoLibraryVeltrano.h"
#include "Veltrano/media/photos/PhotoOverlayView.h"
#include "Veltrano/media/photos/PhotoTaggerNib.h"
#include "Veltrano/media/photos/UIImageViewResizable.h"
#include "Veltrano/shell/analytics/AnalyticsEvents.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVShareTextProvider.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TransitionCoordinator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/picker/CaptureDevice.h"
#include "platform/ui/picker/ImagePickerController.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/sharing/ActivityViewController.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/NibController.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"

namespace app {

namespace {

using pf::ui::ImagePickerController;
using pf::ui::SwipeGestureRecognizer;
using pf::ui::View;

// ---- Filling an overlay ------------------------------------------------------------------

double number(const std::optional<vbase::Number>& value) { return ForecastTexts::value(value); }

// Today in the location's zone (the device's for an unknown one), short, without the time.
std::string todayText(pf::DateFormatter& formatter, const vbase::LocationResult* location) {
    // The zone decides which date counts as today: late evening in Berlin is already the next
    // morning in Tokyo. It is set again on each call because the formatter is shared and would
    // otherwise keep the zone of an earlier location.
    const auto zone = location ? ForecastTexts::zoneOf(*location) : std::nullopt;
    formatter.setTimeZone(zone.value_or(pf::TimeZone::defaultTimeZone()));
    return formatter.stringFromDate(pf::Date::now());
}

// Designs differ in the labels they carry, so a missing label is normal and is skipped here
// instead of being checked at each call.
void setText(const std::shared_ptr<pf::ui::Label>& label, const std::string& text) {
    if (label) label->setText(text);
}

void fillPlace(PhotoOverlayView& overlay, pf::DateFormatter& formatter, const vbase::LocationResult* location) {
    const std::string name = location && location->name() ? *location->name() : "";
    const std::string today = todayText(formatter, location);
    // The presence of a date label tells the two kinds of design apart: with one, place and date
    // go into separate labels; without one, the city label takes both, as in "Oslo, 3/5/25".
    if (overlay.dateLabel) {
        setText(overlay.cityLabel, pf::format("%@", name));
        setText(overlay.dateLabel, pf::format("%@", today));
        return;
    }
    setText(overlay.cityLabel, pf::format("%@, %@", name, today));
}

// Speeds arrive in knots, and a negative one stands for a missing reading. A design with its own
// unit label gets the bare converted number and the unit apart, the others get one combined
// string.
void fillWind(PhotoOverlayView& overlay, const vbase::WSObs& obs) {
    using vbase::MeteoMapping;
    const int unit = ForecastTexts::unit(vbase::kKeyWind);
    const double ff = number(obs.ff());
    if (overlay.windUnitLabel) {
        // A missing or negative speed has no number to convert.
        setText(overlay.windLabel, ff < 0 ? std::string(ForecastTexts::kMissing)
                                          : pf::format("%0.0f", MeteoMapping::mapKnotsToUnit(unit, ff)));
        setText(overlay.windUnitLabel, MeteoMapping::windUnitForUnit(unit));
    } else {
        setText(overlay.windLabel, MeteoMapping::formattedWindString(ff, unit));
    }
    if (!overlay.windArrow) return;
    // The arrow gets the speed in knots, not in the unit chosen for the label, and no speed at all
    // when the reading is missing.
    overlay.windArrow->setNumSpeed(ff < 0 ? std::nullopt : std::optional<double>(ff));
    overlay.windArrow->setDirection(number(obs.dd()), true);
}

// The observation must carry a symbol, since it is dereferenced without a check; linkDataTo
// ensures this by returning early. The symbol is requested at the size of the image view, and a
// code without an image clears the view, so no symbol from older data stays behind.
void fillSymbol(PhotoOverlayView& overlay, vui::OVCompoundSymbol& symbols, const vbase::WSObs& obs) {
    if (!overlay.symbolImageView) return;
    const auto image = symbols.symbolForCode(obs.symbol()->integerValue(), overlay.symbolImageView->bounds().size(), obs.date());
    overlay.symbolImageView->setImage(image ? std::make_shared<const pf::Image>(*image) : nullptr);
}

// ---- Placing ------------------------------------------------------------------------------

double angleFor(int orientation) {
    // The angle turns content upright for the person holding the device, while the photo area
    // itself stays as it is. Landscape left is a quarter turn clockwise, landscape right three
    // quarters, which equals a quarter turn back.
    if (orientation == PhotoTaggerViewController::kLandscapeLeft) return std::numbers::pi / 2;
    if (orientation == PhotoTaggerViewController::kLandscapeRight) return 3 * std::numbers::pi / 2;
    return 0;
}

// Moves a view so that its frame starts at `origin`, whatever its rotation (the frame of a turned
// view is the box around it).
void moveOrigin(View& view, const pf::Point& origin) {
    // The frame already has the size of the turned box, so half of it leads from the wanted corner
    // to the centre. A 200 by 50 view turned by a quarter has a 50 by 200 frame; for the origin
    // (10, 20) its centre becomes (35, 120).
    const pf::Rect frame = view.frame();
    view.setCenter({origin.x + frame.width / 2, origin.y + frame.height / 2});
}

// The change is applied in both cases, only the transition differs. Callers pass closures that
// hold references to views, so the change must not be kept beyond the life of those views.
void animateIf(bool animated, const std::function<void()>& change) {
    if (animated) {
        View::animateWithDuration(PhotoTaggerViewController::kAnimationDuration, change);
        return;
    }
    change();
}

// How the device is held as the screen keeps it: portrait, landscape left or right; none for
// any other reading (upside down, flat, unknown).
std::optional<int> orientationOf(pf::ui::Device::Orientation orientation) {
    using O = pf::ui::Device::Orientation;
    switch (orientation) {
        case O::Portrait: return PhotoTaggerViewController::kPortrait;
        case O::LandscapeLeft: return PhotoTaggerViewController::kLandscapeLeft;
        case O::LandscapeRight: return PhotoTaggerViewController::kLandscapeRight;
        // Having no value leaves the fallback to the caller: viewDidLoad starts with portrait,
        // orientationChanged keeps the last known orientation.
        default: return std::nullopt;
    }
}

// The handlers below are stored in objects that the screen itself holds, so a strong pointer in
// them would keep the screen alive for good. It needs a screen already owned by a shared pointer
// and therefore can't be used in the constructor.
template <class Screen>
std::weak_ptr<Screen> weakOf(Screen& screen) {
    return std::static_pointer_cast<Screen>(screen.shared_from_this());
}

}  // namespace

PhotoTaggerViewController::PhotoTaggerViewController() {
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
}

PhotoTaggerViewController::~PhotoTaggerViewController() {
    // Begin and end calls for orientation notifications have to balance on the shared device
    // object; the flag tells whether one is still open when the screen goes away.
    if (followingDevice_) pf::ui::Device::currentDevice().endGeneratingDeviceOrientationNotifications();
}

void PhotoTaggerViewController::registerNib() { pf::ui::Nib::registerNib(kNibName, PhotoTaggerNib::build); }

std::shared_ptr<PhotoTaggerViewController> PhotoTaggerViewController::fromNib() {
    // Registering on demand means that callers need no setup call before they ask for the screen.
    if (!pf::ui::Nib::exists(kNibName)) registerNib();
    return pf::ui::controllerWithNibName<PhotoTaggerViewController>(kNibName);
}

std::shared_ptr<PhotoTaggerViewController> PhotoTaggerViewController::self() {
    return std::static_pointer_cast<PhotoTaggerViewController>(shared_from_this());
}

unsigned PhotoTaggerViewController::supportedInterfaceOrientations() const {
    return pf::ui::InterfaceOrientationMaskAllButUpsideDown;
}

// ---- Loading ------------------------------------------------------------------------------

void PhotoTaggerViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The bar stays hidden until the picker delivers its result; didFinishPickingMediaWithInfo
    // brings it back.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);

    const auto store = DataStore::current();
    // A location or service set before loading wins; the store only fills what is missing, and the
    // favourite only when that setting is on.
    if (!location_ && store && store->smartFavoriteEnabled()) location_ = store->smartFavorite();
    if (!weatherService_ && store) weatherService_ = store->weatherService();

    const Outlets& o = outlets_;
    // The position in both lists is the design number, so one currentOverlayID_ finds the same
    // design in either orientation. The lists must be filled before loadData runs, because it
    // walks through them.
    portrait_ = {o.po1Portrait, o.po2Portrait, o.po3Portrait, o.po4Portrait};
    landscape_ = {o.po1Landscape, o.po2Landscape, o.po3Landscape, o.po4Landscape};

    std::weak_ptr<PhotoTaggerViewController> weak = weakOf(*this);
    navigationItem().setLeftBarButtonItem(
        pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Stop, [weak](auto&) {
            if (auto screen = weak.lock()) screen->donePressed();
        }));
    // Created here but not shown: it joins the navigation bar only once there is a photo to share.
    actionButton_ = pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Action, [weak](auto&) {
        if (auto screen = weak.lock()) screen->sharePressed();
    });

    captureOverlayView_ = o.captureOverlayViewIPhone4;
    nextButton_ = o.nextButtonIPhone4;
    previousButton_ = o.previousButtonIPhone4;
    takePhotoButton_ = o.takePhotoButtonIPhone4;
    toggleCameraButton_ = o.toggleCameraButtonIPhone4;
    // Both views are found by tag, the image view inside the container. A view that isn't found
    // leaves a null pointer, which the later uses check for.
    photoContainerView_ = captureOverlayView_ ? captureOverlayView_->viewWithTag(kPhotoContainerTag) : nullptr;
    photoContainerImageView_ =
        photoContainerView_ ? dynamic_cast<pf::ui::ImageView*>(photoContainerView_->viewWithTag(kPhotoImageViewTag)) : nullptr;
    finalImageView_ = o.finalImageView;

    if (location_) loadData();

    if (finalImageView_) {
        finalImageView_->setIsZoomable(true);
        finalImageView_->applyGestures();
        finalImageView_->scaleToMinimum();
    }
    if (toggleCameraButton_) {
        // The switch is shown only if both a front and a rear camera exist, as otherwise there is
        // nothing to switch to.
        toggleCameraButton_->setHidden(!ImagePickerController::isCameraDeviceAvailable(pf::ui::CameraDevice::Front) ||
                                       !ImagePickerController::isCameraDeviceAvailable(pf::ui::CameraDevice::Rear));
    }
    if (photoContainerView_) {
        // Each direction needs its own recognizer: the handler reads the direction the recognizer
        // was set up for, so one recognizer set to all four could not tell which swipe took place.
        for (const unsigned direction : {SwipeGestureRecognizer::Right, SwipeGestureRecognizer::Left,
                                         SwipeGestureRecognizer::Up, SwipeGestureRecognizer::Down}) {
            auto swipe = std::make_shared<SwipeGestureRecognizer>([weak](pf::ui::GestureRecognizer& recognizer) {
                auto screen = weak.lock();
                if (screen) screen->handleSwipe(static_cast<SwipeGestureRecognizer&>(recognizer).direction());
            });
            swipe->setDirection(direction);
            swipe->setNumberOfTouchesRequired(1);
            photoContainerView_->addGestureRecognizer(swipe);
        }
    }

    const auto& defaults = pf::UserDefaults::standardUserDefaults();
    // With nothing stored this reads 0, the first design. A stored number out of range does no
    // harm, because loadCurrentOverlayView brings it back into range before using it.
    currentOverlayID_ = static_cast<int>(defaults.integerForKey(kOverlayKey));
    // An absent boolean reads as false, which would mean bottom right on the very first use. The
    // test for a missing object turns "never stored" into true, so the overlay starts at the top
    // left.
    top_ = defaults.objectForKey(kPositionTopKey).isNull() || defaults.boolForKey(kPositionTopKey);
    left_ = defaults.objectForKey(kPositionLeftKey).isNull() || defaults.boolForKey(kPositionLeftKey);
    isFirst_ = true;
    // A device lying flat gives no usable reading and starts as portrait.
    currentOrientation_ = orientationOf(pf::ui::Device::currentDevice().orientation()).value_or(kPortrait);

    // Weather that arrives while the screen is open is merged elsewhere; this notice makes the
    // overlays fill themselves again.
    mergeObserver_ = pf::NotificationCenter::defaultCenter().addObserver(
        vbase::OVMeteoContextDidMergeNotification, nullptr, [weak](const pf::Notification& notification) {
            if (auto screen = weak.lock()) screen->weatherDidUpdate(notification);
        });
}

void PhotoTaggerViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    const bool hasPhoto = photoContainerImageView_ && photoContainerImageView_->image();
    // The screen also appears again when the camera closes. Without isFirst_, a camera closed
    // without a photo would open again at once.
    if (isFirst_ && !hasPhoto) {
        std::weak_ptr<PhotoTaggerViewController> weak = weakOf(*this);
        pf::ui::CaptureDevice::requestAccessForMediaType(pf::ui::CaptureDevice::kMediaTypeVideo, [weak](bool granted) {
            // The answer to the access request may come on an arbitrary queue, while presenting
            // and dismissing belong on the main one.
            pf::DispatchQueue::main().async([weak, granted] {
                auto screen = weak.lock();
                if (!screen) return;
                if (granted) {
                    screen->capturePressed();
                } else {
                    // Without the camera the screen has no purpose, so a refusal closes it.
                    screen->dismissViewController(true);
                }
            });
        });
    }
    isFirst_ = false;
}

void PhotoTaggerViewController::viewWillTransitionToSize(const pf::Size& size, pf::ui::TransitionCoordinator& coordinator) {
    ViewController::viewWillTransitionToSize(size, coordinator);
    std::weak_ptr<PhotoTaggerViewController> weak = weakOf(*this);
    coordinator.animateAlongsideTransition([weak](const pf::ui::TransitionCoordinator&) {
        auto screen = weak.lock();
        if (!screen || !screen->finalImageView_) return;
        // Zooming leaves a transform on the view, and a frame set under a transform does not give
        // the wanted size. The transform is therefore cleared first, which also ends any zoom when
        // the screen turns.
        screen->finalImageView_->setTransform(pf::AffineTransform::identity());
        screen->finalImageView_->setFrame(screen->view().bounds());
    });
}

// ---- Weather ------------------------------------------------------------------------------

void PhotoTaggerViewController::loadData() {
    if (!location_ || !weatherService_) return;
    const auto uid = location_->uid();
    // A uid of 0 counts as no location, just like a missing one.
    if (!uid || uid->integerValue() == 0) return;
    std::vector<std::shared_ptr<vbase::WSObs>> observations;
    std::vector<std::shared_ptr<vbase::WSDay>> days;
    try {
        observations = weatherService_->weatherLastObsForLocation(location_, true, true);
        const pf::TimeZone zone = ForecastTexts::zoneOf(*location_).value_or(pf::TimeZone::defaultTimeZone());
        // The range starts at day 0 in the location's own zone, since linkDataTo takes the first
        // day returned as today.
        days = weatherService_->weatherDataDaysForRange(
            vbase::OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(0, 1, zone), location_);
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("PhotoTaggerViewController: the weather could not be read: ") + failure.what());
        // A failed read, like an empty answer below, leaves the overlays and obs_ as they were, so
        // earlier data stays visible.
        return;
    }
    if (observations.empty()) return;
    // Kept beyond this call because takePicturePressed checks its expiry.
    obs_ = observations.front();
    // Both orientations and all their designs are filled at once, not just the visible one, so
    // changing the design or turning the device needs no further reading.
    for (const auto* designs : {&portrait_, &landscape_}) {
        for (const auto& overlay : *designs) {
            if (overlay) linkDataTo(*overlay, *obs_, days);
        }
    }
}

void PhotoTaggerViewController::weatherDidUpdate(const pf::Notification& notification) {
    if (!location_ || !location_->uid()) return;
    const auto found = notification.userInfo.find("uid");
    // A notice that names no location is ignored, and so is one for another location; only a
    // matching uid leads to a new read.
    if (found == notification.userInfo.end()) return;
    const auto told = vbase::Number::fromValue(found->second);
    if (told && *told == *location_->uid()) loadData();
}

void PhotoTaggerViewController::linkDataTo(PhotoOverlayView& overlay, const vbase::WSObs& obs,
                                           const std::vector<std::shared_ptr<vbase::WSDay>>& dayData) {
    using vbase::MeteoMapping;
    // An observation without a valid symbol leaves the whole overlay untouched, place and date
    // included. fillSymbol relies on this check.
    if (!obs.symbol() || obs.symbol()->integerValue() < 1) return;
    const vbase::WSDay* today = dayData.empty() ? nullptr : dayData.front().get();

    // Formatter and symbol source are created on first use and then shared by all the designs,
    // which loadData fills one after the other.
    if (!dateFormatter_) {
        dateFormatter_ = std::make_unique<pf::DateFormatter>();
        dateFormatter_->setStyles(pf::DateFormatter::Style::Short, pf::DateFormatter::Style::None);
    }
    fillPlace(overlay, *dateFormatter_, location_.get());
    if (!symbols_) {
        symbols_ = std::make_unique<vui::OVCompoundSymbol>();
        symbols_->setUseCache(true);
    }
    fillSymbol(overlay, *symbols_, obs);
    if (overlay.weatherLabel) {
        std::optional<std::string> text;
        // The description needs both values, n and ww; if one is missing, the label is emptied.
        if (obs.n() && obs.ww()) text = MeteoMapping::stringForN(*obs.n(), *obs.ww(), ForecastTexts::language(), obs.isDaylight());
        overlay.weatherLabel->setText(ForecastTexts::capitalizedWords(text.value_or("")));
    }
    setText(overlay.temperatureLabel,
            MeteoMapping::formattedTempString(number(obs.tt()), ForecastTexts::unit(vbase::kKeyTemperature)));
    fillWind(overlay, obs);
    setText(overlay.pressureLabel, MeteoMapping::formattedPressureString(obs.ppp(), ForecastTexts::unit(vbase::kKeyPressure)));
    const double tt = number(obs.tt());
    const double td = number(obs.td());
    // Humidity is derived from temperature and dew point. If either is missing the result is 0,
    // and anything below 1 appears as the missing mark. A result of 57 gives "57%", while 7 is
    // padded to two places as " 7%".
    const int humidity = tt > ForecastTexts::kMissingValue && td > ForecastTexts::kMissingValue
                             ? MeteoMapping::relHumForTemperature(tt, td)
                             : 0;
    setText(overlay.humidityLabel,
            humidity < 1 ? std::string(ForecastTexts::kMissing) : pf::format("%2.0f%%", static_cast<double>(humidity)));
    setText(overlay.precipitationLabel,
            MeteoMapping::formattedPrecipitationString(number(obs.rrr()), ForecastTexts::unit(vbase::kKeyPrecipiration)));
    // Sun hours come from the day and not from the observation. Without a day the label is empty
    // instead of showing a missing mark.
    setText(overlay.sunHoursLabel,
            today ? MeteoMapping::formattedHoursString(number(today->sun()), ForecastTexts::localized("h")) : std::string());
}

// ---- The camera ---------------------------------------------------------------------------

void PhotoTaggerViewController::makePicker() {
    imagePicker_ = std::make_shared<ImagePickerController>();
    imagePicker_->setSourceType(ImagePickerController::SourceType::Camera);
    imagePicker_->setMediaTypes({ImagePickerController::kMediaTypeImage});
    // The camera's own controls are off because the overlay view set below brings its own shutter,
    // switch and cancel buttons.
    imagePicker_->setShowsCameraControls(false);
    imagePicker_->setAllowsEditing(false);
    imagePicker_->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
    imagePicker_->setDelegate(std::static_pointer_cast<pf::ui::ImagePickerControllerDelegate>(self()));
    imagePicker_->setCameraOverlayView(captureOverlayView_);

    const auto& screen = pf::ui::Screen::mainScreen();
    const double w = screen.bounds().width;
    const double h = screen.bounds().height;
    const bool tablet = pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad;
    const double offset = !tablet && h == kNotchedScreenHeight ? kNotchedPreviewOffset : kPreviewOffset;
    // The preview is moved down by the same offset that the photo area gets below. The two must
    // agree, or the overlay would sit differently on the preview than on the finished picture.
    imagePicker_->setCameraViewTransform(pf::AffineTransform::translation(0, offset));

    if (!captureOverlayView_ || !photoContainerView_) return;
    captureOverlayView_->setFrame({0, 0, w, h});
    // The area has the 3:4 shape of an upright camera picture: a width of 390 gives a height of
    // 520.
    photoContainerView_->setFrame({0, offset, w, w * 4 / 3});
    const double containerBottom = photoContainerView_->frame().maxY();
    View* bar = captureOverlayView_->viewWithTag(kControlBarTag);
    // On a tablet held upright the photo area already reaches the bottom: the bar keeps no height.
    if (bar) bar->setFrame({0, containerBottom, w, std::max(0.0, h - containerBottom - view().safeAreaInsets().bottom)});
    // The shutter takes its natural size only if the bar is more than 10 points higher than the
    // button. The centre is saved and restored because sizeToFit changes the size and would shift
    // the button.
    if (bar && takePhotoButton_ && bar->bounds().height > takePhotoButton_->bounds().height + 10) {
        const pf::Point centre = takePhotoButton_->center();
        takePhotoButton_->sizeToFit();
        takePhotoButton_->setCenter(centre);
    }
}

void PhotoTaggerViewController::capturePressed() {
    // The picker is built once and reused. This has to come before the placing calls, since
    // makePicker sets the frame of the photo area from which they calculate.
    if (!imagePicker_) makePicker();
    loadCurrentOverlayView();
    setCorrectPositionAndOrientationForButtons(false);
    if (weatherOverlayView_) {
        setCorrectOrientationFor(*weatherOverlayView_, false);
        setCorrectPositionFor(*weatherOverlayView_, false);
    }
    startFollowingDevice();
    presentViewController(imagePicker_, false);
}

void PhotoTaggerViewController::startFollowingDevice() {
    // The flag makes repeated calls harmless: capturePressed may run again, yet only one begin
    // call is open at a time.
    if (followingDevice_) return;
    followingDevice_ = true;
    auto& device = pf::ui::Device::currentDevice();
    device.beginGeneratingDeviceOrientationNotifications();
    std::weak_ptr<PhotoTaggerViewController> weak = weakOf(*this);
    orientationObserver_ = pf::NotificationCenter::defaultCenter().addObserver(
        pf::ui::DeviceOrientationDidChangeNotification, nullptr, [weak](const pf::Notification&) {
            if (auto screen = weak.lock()) screen->orientationChanged();
        });
}

void PhotoTaggerViewController::stopFollowingDevice() {
    // Several ways out lead here, and a cancel from the picker even comes through twice, by way of
    // cancelPressed. The flag lets only the first call end the notifications.
    if (!followingDevice_) return;
    followingDevice_ = false;
    orientationObserver_ = {};
    pf::ui::Device::currentDevice().endGeneratingDeviceOrientationNotifications();
}

void PhotoTaggerViewController::orientationChanged() {
    // Flat or upside down keeps the current orientation, so laying the device on a table does not
    // turn the overlay.
    const int reading = orientationOf(pf::ui::Device::currentDevice().orientation()).value_or(currentOrientation_);
    if (reading == currentOrientation_) return;
    currentOrientation_ = reading;
    setCorrectPositionAndOrientationForButtons(true);
    // Portrait and landscape use different views, so the overlay is exchanged and set in place
    // without animation, while the buttons stay the same views and turn visibly.
    loadCurrentOverlayView();
    if (!weatherOverlayView_) return;
    setCorrectOrientationFor(*weatherOverlayView_, false);
    setCorrectPositionFor(*weatherOverlayView_, false);
}

void PhotoTaggerViewController::takePicturePressed() {
    const auto expires = obs_ ? obs_->expires() : std::nullopt;
    // The difference is the time since expiry. Data that expires in ten minutes gives -600 seconds
    // and is current; expired data still passes up to kMaximumStaleness. No observation, or one
    // without an expiry, counts as not current and leads to the question.
    const bool current = expires && pf::Date::now().timeIntervalSince1970() - expires->timeIntervalSince1970() <= kMaximumStaleness;
    if (current) {
        if (imagePicker_) imagePicker_->takePicture();
    } else {
        std::weak_ptr<PhotoTaggerViewController> weak = weakOf(*this);
        auto alert = std::make_shared<pf::ui::AlertController>(
            MediaTexts::localized("Data not current!"),
            MediaTexts::localized("The indicated weather data has not been updated recently."));
        alert->addAction(std::make_shared<pf::ui::AlertAction>(
            MediaTexts::localized("Proceed anyway"), pf::ui::AlertAction::Style::Default, [weak](auto&&...) {
                auto screen = weak.lock();
                if (screen && screen->imagePicker_) screen->imagePicker_->takePicture();
            }));
        alert->addAction(std::make_shared<pf::ui::AlertAction>(MediaTexts::localized("Cancel"),
                                                               pf::ui::AlertAction::Style::Cancel, [weak](auto&&...) {
                                                                   if (auto screen = weak.lock()) screen->cancelPressed();
                                                               }));
        // While the camera covers this screen, the screen is already presenting and can't present
        // the alert as well, so the picker has to do it.
        const bool overCamera = imagePicker_ && imagePicker_->presentingViewController();
        ViewController& host = overCamera ? static_cast<ViewController&>(*imagePicker_) : *this;
        host.presentViewController(alert, true);
    }
    sendEvent(analytics::photo::TakePhoto);
}

void PhotoTaggerViewController::toggleCameraPressed() {
    if (!imagePicker_) return;
    using pf::ui::CameraDevice;
    imagePicker_->setCameraDevice(imagePicker_->cameraDevice() == CameraDevice::Front ? CameraDevice::Rear : CameraDevice::Front);
}

// ---- Designs and corners ------------------------------------------------------------------

void PhotoTaggerViewController::loadCurrentOverlayView() {
    // The previous design must leave the photo area first, or two overlays would be visible and
    // both would end up in the picture.
    if (weatherOverlayView_) weatherOverlayView_->removeFromSuperview();
    // The number wraps around at both ends. With four designs, going back from 0 gives -1 and then
    // 3, and going on from 3 gives 4 and then 0.
    if (currentOverlayID_ < 0) currentOverlayID_ = kDesignCount - 1;
    if (currentOverlayID_ > kDesignCount - 1) currentOverlayID_ = 0;
    const auto& designs = currentOrientation_ == kPortrait ? portrait_ : landscape_;
    weatherOverlayView_ = static_cast<std::size_t>(currentOverlayID_) < designs.size() ? designs[currentOverlayID_] : nullptr;
    // Added last, the overlay lies above the photo in the container, which createImageFrom later
    // renders as a whole.
    if (weatherOverlayView_ && photoContainerView_) photoContainerView_->addSubview(weatherOverlayView_);
}

void PhotoTaggerViewController::loadNextOverlayView() {
    ++currentOverlayID_;
    loadCurrentOverlayView();
    if (weatherOverlayView_) slidePhotoOverlayIn(*weatherOverlayView_, true);
}

void PhotoTaggerViewController::loadPreviousOverlayView() {
    --currentOverlayID_;
    loadCurrentOverlayView();
    if (weatherOverlayView_) slidePhotoOverlayIn(*weatherOverlayView_, false);
}

void PhotoTaggerViewController::nextOverlayPressed() {
    loadNextOverlayView();
    // Stored only after loading, because the number may have run past the end and is wrapped
    // there.
    pf::UserDefaults::standardUserDefaults().setInteger(currentOverlayID_, kOverlayKey);
    sendEvent(analytics::photo::ChangeOverlay);
}

void PhotoTaggerViewController::previousOverlayPressed() {
    loadPreviousOverlayView();
    pf::UserDefaults::standardUserDefaults().setInteger(currentOverlayID_, kOverlayKey);
    sendEvent(analytics::photo::ChangeOverlay);
}

void PhotoTaggerViewController::slidePhotoOverlayIn(PhotoOverlayView& overlay, bool directionForward) {
    if (!photoContainerView_) return;
    // The turn must come first: the size read from the frame below is that of the turned box, and
    // moveOrigin uses it as well.
    setCorrectOrientationFor(overlay, false);
    const pf::Size c = photoContainerView_->frame().size();
    const pf::Size o = overlay.frame().size();
    pf::Point start;
    switch (currentOrientation_) {
        case kLandscapeLeft:
            // Held this way, the user's right is the lower edge of the photo area and the user's
            // top its right edge. Going forward therefore starts below the area and going back
            // starts above it.
            start = {top_ ? c.width - o.width : 0, directionForward ? c.height : -o.height};
            break;
        case kLandscapeRight:
            start = {top_ ? 0 : c.width - o.width, directionForward ? -c.height : o.height};
            break;
        default:
            // Upright, the next design starts just beyond the right edge and the previous one just
            // beyond the left, already at the height of its corner.
            start = {directionForward ? c.width : -o.width, top_ ? 0 : c.height - o.height};
            break;
    }
    moveOrigin(overlay, start);
    setCorrectPositionFor(overlay, true);
}

void PhotoTaggerViewController::setCorrectPositionFor(PhotoOverlayView& overlay, bool animated) {
    if (!photoContainerView_) return;
    const pf::Size c = photoContainerView_->frame().size();
    const bool landscape = currentOrientation_ != kPortrait;
    // The overlay's own (unturned) size; a spanning design takes the picture's width or height.
    pf::Size own = overlay.bounds().size();
    // In landscape the design's own width runs along the height of the photo area, so a design
    // spanning the width takes c.height there, and one spanning the height takes c.width.
    if (overlay.autoresizingMask() == PhotoOverlayView::kSpanWidth) own.width = landscape ? c.height : c.width;
    if (overlay.autoresizingMask() == PhotoOverlayView::kSpanHeight) own.height = landscape ? c.width : c.height;
    // These are the sides of the box around the turned overlay. A 200 by 50 overlay held landscape
    // left takes 50 by 200; in a 300 by 400 area its top left corner for the user gives the origin
    // (250, 0) and the centre (275, 100).
    const double fw = landscape ? own.height : own.width;
    const double fh = landscape ? own.width : own.height;
    pf::Point origin;
    switch (currentOrientation_) {
        case kLandscapeLeft: origin = {top_ ? c.width - fw : 0, left_ ? 0 : c.height - fh}; break;
        case kLandscapeRight: origin = {top_ ? 0 : c.width - fw, left_ ? c.height - fh : 0}; break;
        default: origin = {left_ ? 0 : c.width - fw, top_ ? 0 : c.height - fh}; break;
    }
    animateIf(animated, [&overlay, own, origin, fw, fh] {
        // Bounds and centre are set instead of the frame, because they stay meaningful under a
        // rotation.
        overlay.setBounds({0, 0, own.width, own.height});
        overlay.setCenter({origin.x + fw / 2, origin.y + fh / 2});
    });
}

void PhotoTaggerViewController::setCorrectOrientationFor(PhotoOverlayView& overlay, bool animated) {
    const double angle = angleFor(currentOrientation_);
    // The rotation replaces the earlier transform and is not added to it, so repeated calls give
    // the same result.
    animateIf(animated, [&overlay, angle] { overlay.setTransform(pf::AffineTransform::rotation(angle)); });
}

void PhotoTaggerViewController::setCorrectPositionAndOrientationForButtons(bool animated) {
    if (!photoContainerView_ || !previousButton_ || !nextButton_) return;
    const pf::Rect container = photoContainerView_->frame();
    const pf::Size c = photoContainerView_->bounds().size();
    // The button positions are calculated from the photo area's frame, so its vertical offset has
    // to be added to each of them.
    const double cy = container.y;
    const double angle = angleFor(currentOrientation_);
    animateIf(animated, [this, c, cy, angle] {
        const auto turn = pf::AffineTransform::rotation(angle);
        for (const auto& button : {previousButton_, nextButton_, takePhotoButton_, toggleCameraButton_}) {
            if (button) button->setTransform(turn);
        }
        for (const auto& button : {previousButton_, nextButton_}) {
            // The arrow buttons are made square so that a quarter turn leaves their box unchanged;
            // the sizes read from the bounds below then hold for each orientation.
            const double side = button->bounds().width;
            button->setBounds({0, 0, side, side});
        }
        const pf::Size p = previousButton_->bounds().size();
        const double nw = nextButton_->bounds().width;
        pf::Point previous, next;
        // Previous is on the user's left and next on the right, each centred on its edge. With a
        // 300 by 400 area at y 20 and 40 point buttons, portrait gives (0, 200) and (260, 200),
        // landscape left (130, 20) and (130, 380).
        switch (currentOrientation_) {
            case kLandscapeLeft:
                previous = {(c.width - p.width) / 2, cy};
                next = {(c.width - p.width) / 2, cy + c.height - p.height};
                break;
            case kLandscapeRight:
                previous = {(c.width - p.width) / 2, cy + c.height - p.height};
                next = {(c.width - p.width) / 2, cy};
                break;
            default:
                previous = {0, cy + (c.height - p.height) / 2};
                next = {c.width - nw, cy + (c.height - p.height) / 2};
                break;
        }
        moveOrigin(*previousButton_, previous);
        moveOrigin(*nextButton_, next);
    });
}

unsigned PhotoTaggerViewController::convertDirection(unsigned direction) const {
    using S = SwipeGestureRecognizer;
    // Swipes are reported in the coordinates of the upright photo area, whereas top_ and left_
    // mean the sides as the user sees them. Held landscape left, the area's right edge is the
    // user's top, so a swipe to the right becomes one upwards.
    if (currentOrientation_ == kLandscapeLeft) {
        switch (direction) {
            case S::Right: return S::Up;
            case S::Left: return S::Down;
            case S::Up: return S::Left;
            case S::Down: return S::Right;
            default: return direction;
        }
    }
    if (currentOrientation_ == kLandscapeRight) {
        switch (direction) {
            case S::Right: return S::Down;
            case S::Left: return S::Up;
            case S::Up: return S::Right;
            case S::Down: return S::Left;
            default: return direction;
        }
    }
    return direction;
}

void PhotoTaggerViewController::handleSwipe(unsigned direction) {
    // A swipe changes only one axis and keeps the other, so an upward swipe from the bottom left
    // leads to the top left. In landscape left a reported Right becomes Up, sets top_ and moves
    // the overlay to the area's right edge, so it follows the finger.
    switch (convertDirection(direction)) {
        case SwipeGestureRecognizer::Right: left_ = false; break;
        case SwipeGestureRecognizer::Left: left_ = true; break;
        case SwipeGestureRecognizer::Up: top_ = true; break;
        case SwipeGestureRecognizer::Down: top_ = false; break;
        default: break;
    }
    if (weatherOverlayView_) setCorrectPositionFor(*weatherOverlayView_, true);
    storePosition();
}

void PhotoTaggerViewController::storePosition() const {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setBool(top_, kPositionTopKey);
    defaults.setBool(left_, kPositionLeftKey);
}

// ---- The photo ----------------------------------------------------------------------------

std::optional<pf::Image> PhotoTaggerViewController::createImageFrom(View& view) const {
    // Rendering draws the layers as they stand, so any pending layout has to be applied
    // beforehand.
    view.layoutIfNeeded();
    const pf::ImageRenderer renderer(view.bounds().size(), pf::ui::Screen::mainScreen().scale(), view.isOpaque());
    pf::Error error;
    auto picture = renderer.image([&view](pf::GraphicsContext& context) { view.layer().renderInContext(context); }, &error);
    if (!picture) {
        pf::Log::write("PhotoTaggerViewController: the picture could not be composed: " + error.localizedDescription());
        return std::nullopt;
    }
    using O = pf::Image::Orientation;
    // The picture is drawn in the upright layout of the photo area, with the overlay turned inside
    // it. The orientation mark makes viewers turn the whole picture, so that the overlay reads
    // upright.
    picture->setOrientation(currentOrientation_ == kLandscapeLeft    ? O::Left
                            : currentOrientation_ == kLandscapeRight ? O::Right
                                                                     : O::Up);
    return picture;
}

void PhotoTaggerViewController::didFinishPickingMediaWithInfo(ImagePickerController& picker, const pf::ui::PickedMedia& media) {
    // This comes first so that turning the device after the shot can't change currentOrientation_
    // or exchange the overlay before the picture is composed.
    stopFollowingDevice();
    const auto& taken = media.editedImage ? media.editedImage : media.originalImage;
    if (media.mediaType == ImagePickerController::kMediaTypeImage && taken && photoContainerImageView_ && photoContainerView_) {
        auto photo = std::make_shared<pf::Image>(*taken);
        photo->setScale(1.0);
        // The orientation is set by camera and not by how the device was held, because the photo
        // has to fill the upright area just as the preview did. The front camera's picture is also
        // mirrored.
        photo->setOrientation(picker.cameraDevice() == pf::ui::CameraDevice::Front ? pf::Image::Orientation::LeftMirrored
                                                                                    : pf::Image::Orientation::Right);
        // The photo must be in the container before rendering, as createImageFrom draws what the
        // container holds.
        photoContainerImageView_->setImage(photo);
        if (auto picture = createImageFrom(*photoContainerView_)) {
            composed_ = std::make_shared<const pf::Image>(std::move(*picture));
            if (finalImageView_) finalImageView_->setImage(composed_);
            // Whether the album took it changes nothing here: the picture stays to be shared.
            PHPhotoLibraryVeltrano::addNewImage(kAlbumTitle, composed_, [](bool, pf::Error) {});
        }
        // The share button appears for any accepted photo, even if composing failed; sharePressed
        // then offers the text alone.
        navigationItem().setRightBarButtonItem(actionButton_);
    }
    // The bar returns even without a usable photo, since it holds the stop button that closes the
    // screen.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
    picker.dismissViewController(true);
}

void PhotoTaggerViewController::imagePickerControllerDidCancel(ImagePickerController&) {
    stopFollowingDevice();
    cancelPressed();
}

void PhotoTaggerViewController::cancelPressed() {
    stopFollowingDevice();
    // Dismissing through the presenter takes away this screen together with whatever it shows on
    // top, such as the camera. Dismissing from the screen itself would close only the camera.
    if (auto* presenter = presentingViewController()) presenter->dismissViewController(true);
}

void PhotoTaggerViewController::donePressed() { dismissViewController(true); }

void PhotoTaggerViewController::sharePressed() {
    if (photoContainerImageView_ && photoContainerImageView_->image()) {
        std::vector<pf::ui::ActivityItem> items;
        items.emplace_back(std::static_pointer_cast<pf::ui::ActivityItemSource>(
            OVShareTextProvider::shareTextProviderForLocation(location_)));
        // The composed picture is missing if rendering failed, so it is added only when present.
        if (composed_) items.emplace_back(composed_);
        presentViewController(std::make_shared<pf::ui::ActivityViewController>(std::move(items)), true);
    }
    sendEvent(analytics::photo::SharePhoto);
}

void PhotoTaggerViewController::sendEvent(const char* action) const {
    // The events of this screen all pass through here, so this one check keeps them from being
    // sent while the gate is closed.
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory(analytics::CategoryWeatherPhoto, action, "");
}

}  // namespace app
