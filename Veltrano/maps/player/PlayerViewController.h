#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/protocols/OVImageDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/scroll/ScrollViewDelegate.h"

namespace pf {
class Timer;
}
namespace pf::ui {
class ActivityIndicatorView;
class BarButtonItem;
class Button;
class ImageView;
class Label;
class ProgressView;
class ScrollView;
class Toolbar;
}  // namespace pf::ui
namespace vbase {
class ImageDescriptor;
class ImageList;
}  // namespace vbase

namespace app {

class DataStore;
class HoverView;
class MapView;
class OVSlider;
struct ProjectorConf;
class TitleView;

// The radar and satellite player: a loop of ready-made pictures of the current location's country
// (observed radar with its forecast, precipitation-type radar with its forecast, or satellite)
// over a background map and under an optional overlay, with a time slider, play and step
// buttons, the picture's time, the time of the last list update, the type switches and a help
// page. The lists come from the central store, which keeps them current with the picture-list
// feed; every picture file is fetched into the cache on demand and reported back here. Main
// thread only.
class PlayerViewController : public pf::ui::ViewController,
                             public virtual pf::Object,
                             public vbase::OVImageDelegate,
                             public pf::ui::ScrollViewDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "PlayerViewController";
    static constexpr const char* kImgTypeKey = "imgType";
    static constexpr const char* kRadarTypeKey = "radarType";
    static constexpr const char* kOverlayHiddenKey = "overlayHidden";
    static constexpr const char* kRadar = "radar";
    static constexpr const char* kPrecRadar = "precradar";
    static constexpr const char* kSatellite = "satellit";
    static constexpr const char* kDescriptorsKey = "Descriptors";
    static constexpr double kPlayInterval = 0.5;
    static constexpr double kHoverDuration = 0.4;
    static constexpr double kZoomStep = 0.5;
    static constexpr double kZoomLimitIn = 3.0;
    static constexpr double kZoomLimitOut = 1.0;
    static constexpr double kMinimumZoom = 1;
    static constexpr double kMaximumZoom = 2;
    static constexpr const char* kSatelliteHelpPath = "/en/help/hr-visible-satellite";
    static constexpr const char* kRadarHelpPath = "/en/help/precip-type-radar";

    // The views of the layout; the player owns them.
    struct Outlets {
        std::shared_ptr<pf::ui::Button> contentSwitchButton;
        std::shared_ptr<pf::ui::ImageView> backgroundImg;
        std::shared_ptr<pf::ui::ImageView> overlayImg;
        std::shared_ptr<pf::ui::ImageView> radarPics;
        std::shared_ptr<OVSlider> sliderOut;
        std::shared_ptr<pf::ui::ScrollView> scrollview;
        std::shared_ptr<MapView> mapView;
        std::shared_ptr<pf::ui::Label> timestamp;
        std::shared_ptr<pf::ui::Label> lastUpdate;
        std::shared_ptr<pf::ui::ImageView> noConnection;
        std::shared_ptr<HoverView> hoverView;
        std::shared_ptr<pf::ui::ProgressView> loadbar;
        std::shared_ptr<pf::ui::Button> playButton;
        std::shared_ptr<pf::ui::ActivityIndicatorView> loadingIndicator;
        std::shared_ptr<pf::ui::View> footerView;
        std::shared_ptr<pf::ui::Toolbar> toolbar;
    };

    PlayerViewController();
    ~PlayerViewController() override;

    // The store whose lists are shown; the sandbox's current one (else the process's) unless set.
    void setStore(std::shared_ptr<DataStore> store) { store_ = std::move(store); }
    // The host of the help pages (the web site); from the store's settings unless set.
    void setHelpHost(std::string host) { helpHost_ = std::move(host); }

    // ---- Life cycle ----
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;
    void viewWillTransitionToSize(const pf::Size& size, pf::ui::TransitionCoordinator& coordinator) override;
    pf::ui::View* viewForZoomingInScrollView(pf::ui::ScrollView& scrollView) override;

    // ---- Control actions ----
    void respondToPlayClick();
    void respondToForwardClick();
    void respondToBackClick();
    void respondToSlider();
    void sliderUp();
    // Only a button sender switches the overlay.
    void respondToOverlayClick(pf::ui::Button* sender);
    void respondToContentClick(pf::ui::Button* sender);
    void changeMapType();
    void showHelp();
    void updatePictures();

    // ---- Downloads ----
    void connectionDidFinishLoading(const vbase::OVImageDownload& download) override;
    void connectionDidFail(const vbase::OVImageDownload& download) override;

    // ---- Steps others call ----
    void reloadViewForCurrentMapType();
    void setupTimestamps(const pf::Dictionary& dict);
    void imageReceived();
    void handleImageFromDisk(vbase::ImageDescriptor& picture);
    void titleForPicture(const vbase::ImageDescriptor& picture);
    void moveon();
    void resetScrollView();
    void centerMapView();
    void showHoverView(bool show);
    void zoomIn();
    void zoomOut();
    void prepareForBackground();
    void resumeOperation();

    // ---- State ----
    const std::string& imgType() const { return imgType_; }
    const std::shared_ptr<vbase::ImageList>& iList() const { return iList_; }
    const std::vector<pf::Date>& tsDates() const { return tsDates_; }
    std::int64_t currentPic() const { return currentPic_; }
    std::int32_t nextPic() const { return nextPic_; }
    std::int32_t numLoadingImg() const { return numLoadingImg_; }
    std::int32_t failedDownloads() const { return failedDownloads_; }
    bool isPlaying() const { return isPlaying_; }
    bool needUpdate() const { return needUpdate_; }
    bool isHoverVisible() const { return isHoverVisible_; }
    const Outlets& outlets() const { return outlets_; }
    pf::ui::Button& chartButton() const { return *chartButton_; }
    pf::ui::Button& overlayButton() const { return *overlayButton_; }
    TitleView& maintitle() const { return *maintitle_; }
    const std::shared_ptr<pf::ui::BarButtonItem>& titleItem() const { return titleItem_; }
    // The help screen last presented, if any.
    const std::shared_ptr<pf::ui::ViewController>& helpScreen() const { return helpScreen_; }

protected:
    // For a subclass's own layout, made in its loadView; the hover panel may be left out.
    Outlets& layoutOutlets() { return outlets_; }

private:
    void doInit();
    void makeOwnControls();
    void buildToolbar();
    void registerObservers();
    void observeWhileVisible();
    void stopPlaying();
    void showPicture(std::int64_t index);
    void setSliderValue(double value, bool animated);
    std::size_t pictureCount() const;
    bool hasPictures(const std::string& type) const;
    std::int64_t countryId() const;
    pf::Dictionary listFor(const std::string& type, bool checkStaleness) const;
    // Appends the forecast pictures later than every observed one; how many were appended.
    std::size_t appendForecast(vbase::ImageList& list, const std::string& forecastType) const;
    void adoptPictures(const vbase::ImageList& list);
    void fitMapView(const ProjectorConf& conf);
    void storeImgType(const std::string& type);
    void sendCategoryEvent(const std::string& action, const std::optional<std::string>& label = std::nullopt) const;
    DataStore* store() const;
    std::shared_ptr<PlayerViewController> self();

    Outlets outlets_;
    std::shared_ptr<pf::ui::Button> chartButton_;
    std::shared_ptr<pf::ui::Button> overlayButton_;
    std::shared_ptr<TitleView> maintitle_;
    std::shared_ptr<pf::ui::BarButtonItem> titleItem_;
    std::shared_ptr<pf::ui::ViewController> helpScreen_;
    std::shared_ptr<DataStore> store_;
    std::optional<std::string> helpHost_;

    std::string imgType_;
    std::shared_ptr<vbase::ImageList> iList_;
    std::vector<pf::Date> tsDates_;
    std::int64_t currentPic_ = 0;
    std::int32_t nextPic_ = 0;
    std::int32_t numLoadingImg_ = 0;
    std::int32_t failedDownloads_ = 0;
    bool isPlaying_ = false;
    bool needUpdate_ = true;
    bool isHoverVisible_ = false;
    bool visible_ = false;
    std::shared_ptr<pf::Timer> timer_;
    std::string radarTitle_;
    pf::DateFormatter shortDateFormatter_;
    pf::DateFormatter localFormat_;
    std::vector<pf::NotificationToken> observers_;
    std::vector<pf::NotificationToken> visibleObservers_;
};

}  // namespace app
