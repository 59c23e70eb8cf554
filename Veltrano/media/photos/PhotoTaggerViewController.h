#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/NotificationToken.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/picker/ImagePickerControllerDelegate.h"

namespace pf {
class DateFormatter;
struct Notification;
}
namespace pf::ui {
class BarButtonItem;
class Button;
class ImagePickerController;
class ImageView;
class SwipeGestureRecognizer;
class View;
}  // namespace pf::ui
namespace vui {
class OVCompoundSymbol;
}
namespace vbase {
class LocationResult;
class WeatherService;
class WSDay;
class WSObs;
}  // namespace vbase

namespace app {

class PhotoOverlayView;
class UIImageViewResizable;

// Takes a camera photo with the weather of a place laid over it: the user picks one of four
// overlay designs and the corner it sits in, the screen follows how the device is held, composes
// photo and overlay into one picture, saves it into the album "Veltrano" and offers it for
// sharing. Presented modally inside a navigation controller; its views come from the nib
// "PhotoTaggerViewController".
class PhotoTaggerViewController : public pf::ui::ViewController, public pf::ui::ImagePickerControllerDelegate {
public:
    static constexpr const char* kNibName = "PhotoTaggerViewController";
    static constexpr const char* kAlbumTitle = "Veltrano";
    static constexpr const char* kOverlayKey = "photoTaggerOverlay";
    static constexpr const char* kPositionTopKey = "isWeatherOverlayPositionTop";
    static constexpr const char* kPositionLeftKey = "isWeatherOverlayPositionLeft";
    // Tags of the capture overlay's parts.
    static constexpr int kPhotoContainerTag = 1;
    static constexpr int kControlBarTag = 2;
    static constexpr int kPhotoImageViewTag = 3;
    // How far the preview sits below the top: on the one phone with a notch this is built for, and
    // elsewhere.
    static constexpr double kNotchedScreenHeight = 812;
    static constexpr double kNotchedPreviewOffset = 121;
    static constexpr double kPreviewOffset = 44;
    // An observation whose expiry lies further back asks before the photo is taken.
    static constexpr double kMaximumStaleness = 1500;
    static constexpr double kAnimationDuration = 0.3;
    static constexpr int kDesignCount = 4;
    // Device orientations as the screen keeps them.
    static constexpr int kPortrait = 1;
    static constexpr int kLandscapeLeft = 3;
    static constexpr int kLandscapeRight = 4;

    // What the nib connects.
    struct Outlets {
        std::shared_ptr<pf::ui::View> captureOverlayViewIPhone4;
        std::shared_ptr<pf::ui::Button> nextButtonIPhone4, previousButtonIPhone4, takePhotoButtonIPhone4,
            toggleCameraButtonIPhone4, cancelButtonIPhone4;
        std::shared_ptr<PhotoOverlayView> po1Portrait, po2Portrait, po3Portrait, po4Portrait;
        std::shared_ptr<PhotoOverlayView> po1Landscape, po2Landscape, po3Landscape, po4Landscape;
        std::shared_ptr<UIImageViewResizable> finalImageView;
    };

    PhotoTaggerViewController();
    ~PhotoTaggerViewController() override;

    // The nib's builder; the media screens register it once.
    static void registerNib();
    // A new screen whose views the nib builds.
    static std::shared_ptr<PhotoTaggerViewController> fromNib();

    // Before presentation, both optional: without them the location-based favourite (when it is
    // on) and the central store's weather service.
    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }
    void setLocation(std::shared_ptr<vbase::LocationResult> location) { location_ = std::move(location); }
    vbase::WeatherService* weatherService() const { return weatherService_; }
    void setWeatherService(vbase::WeatherService* service) { weatherService_ = service; }

    const Outlets& outlets() const { return outlets_; }
    void setOutlets(Outlets outlets) { outlets_ = std::move(outlets); }

    // State, for the screens that look at it.
    const std::shared_ptr<vbase::WSObs>& obs() const { return obs_; }
    const std::vector<std::shared_ptr<PhotoOverlayView>>& photoOverlaysPortrait() const { return portrait_; }
    const std::vector<std::shared_ptr<PhotoOverlayView>>& photoOverlaysLandscape() const { return landscape_; }
    const std::shared_ptr<PhotoOverlayView>& weatherOverlayView() const { return weatherOverlayView_; }
    int currentOverlayID() const { return currentOverlayID_; }
    bool isWeatherOverlayPositionTop() const { return top_; }
    bool isWeatherOverlayPositionLeft() const { return left_; }
    int currentOrientation() const { return currentOrientation_; }
    bool isFirst() const { return isFirst_; }
    const std::shared_ptr<pf::ui::ImagePickerController>& imagePicker() const { return imagePicker_; }
    pf::ui::View* captureOverlayView() const { return captureOverlayView_.get(); }
    pf::ui::View* photoContainerView() const { return photoContainerView_; }
    pf::ui::ImageView* photoContainerImageView() const { return photoContainerImageView_; }
    pf::ui::Button* nextButton() const { return nextButton_.get(); }
    pf::ui::Button* previousButton() const { return previousButton_.get(); }
    pf::ui::Button* takePhotoButton() const { return takePhotoButton_.get(); }
    pf::ui::Button* toggleCameraButton() const { return toggleCameraButton_.get(); }
    UIImageViewResizable* finalImageView() const { return finalImageView_.get(); }
    const std::shared_ptr<pf::ui::BarButtonItem>& actionButton() const { return actionButton_; }
    // The last picture composed; none before the first photo.
    const std::shared_ptr<const pf::Image>& composedImage() const { return composed_; }

    // Actions.
    void capturePressed();
    void takePicturePressed();
    void toggleCameraPressed();
    void nextOverlayPressed();
    void previousOverlayPressed();
    void cancelPressed();
    void donePressed();
    void sharePressed();
    void handleSwipe(unsigned direction);
    void orientationChanged();
    void weatherDidUpdate(const pf::Notification& notification);

    // Fills one overlay from the observation and today's forecast days (the first is today) for
    // the screen's location; an observation without a symbol code changes nothing. Units are read
    // at each fill.
    void linkDataTo(PhotoOverlayView& overlay, const vbase::WSObs& obs,
                    const std::vector<std::shared_ptr<vbase::WSDay>>& dayData);
    // The view's layer drawn at the main screen's scale, tagged for the way the device is held.
    std::optional<pf::Image> createImageFrom(pf::ui::View& view) const;
    void loadData();
    void loadCurrentOverlayView();
    void loadNextOverlayView();
    void loadPreviousOverlayView();
    void slidePhotoOverlayIn(PhotoOverlayView& overlay, bool directionForward);
    void setCorrectPositionFor(PhotoOverlayView& overlay, bool animated);
    void setCorrectOrientationFor(PhotoOverlayView& overlay, bool animated);
    void setCorrectPositionAndOrientationForButtons(bool animated);
    // A swipe's direction turned into the picture's frame.
    unsigned convertDirection(unsigned direction) const;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillTransitionToSize(const pf::Size& size, pf::ui::TransitionCoordinator& coordinator) override;
    unsigned supportedInterfaceOrientations() const override;

    void didFinishPickingMediaWithInfo(pf::ui::ImagePickerController& picker, const pf::ui::PickedMedia& media) override;
    void imagePickerControllerDidCancel(pf::ui::ImagePickerController& picker) override;

private:
    void makePicker();
    void startFollowingDevice();
    void stopFollowingDevice();
    void sendEvent(const char* action) const;
    void storePosition() const;
    std::shared_ptr<PhotoTaggerViewController> self();

    std::shared_ptr<vbase::LocationResult> location_;
    vbase::WeatherService* weatherService_ = nullptr;
    std::shared_ptr<vbase::WSObs> obs_;
    Outlets outlets_;
    std::vector<std::shared_ptr<PhotoOverlayView>> portrait_;
    std::vector<std::shared_ptr<PhotoOverlayView>> landscape_;
    std::shared_ptr<PhotoOverlayView> weatherOverlayView_;
    int currentOverlayID_ = 0;
    bool top_ = true;
    bool left_ = true;
    int currentOrientation_ = kPortrait;
    bool isFirst_ = true;
    std::shared_ptr<pf::ui::ImagePickerController> imagePicker_;
    std::shared_ptr<pf::ui::View> captureOverlayView_;
    pf::ui::View* photoContainerView_ = nullptr;
    pf::ui::ImageView* photoContainerImageView_ = nullptr;
    std::shared_ptr<pf::ui::Button> nextButton_, previousButton_, takePhotoButton_, toggleCameraButton_;
    std::shared_ptr<UIImageViewResizable> finalImageView_;
    std::shared_ptr<pf::ui::BarButtonItem> actionButton_;
    std::shared_ptr<const pf::Image> composed_;
    // One cache for the symbols of all eight overlays, kept between fills.
    std::unique_ptr<vui::OVCompoundSymbol> symbols_;
    // The short date of every fill; only its zone changes between them.
    std::unique_ptr<pf::DateFormatter> dateFormatter_;
    pf::NotificationToken mergeObserver_;
    pf::NotificationToken orientationObserver_;
    bool followingDevice_ = false;
};

}  // namespace app
