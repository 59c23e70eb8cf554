#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/forecast/common/SunlightGradient.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/Value.h"
#include "platform/ui/controller/ViewController.h"

namespace pf {
class DateFormatter;
struct Notification;
}  // namespace pf
namespace pf::ui {
class Button;
class GestureRecognizer;
class GradientLayer;
class ImageView;
class Label;
}  // namespace pf::ui
namespace vbase {
class LocationResult;
class WSObs;
class WSRange;
}  // namespace vbase
namespace vui {
class OVCompoundSymbol;
}

namespace app {

class OVWindArrow;
struct MapParameterImage;

// The latest observation of one location on a screen of its own: time, symbol and weather text,
// temperature, wind with gusts, precipitation with its period, a small map picture that flips
// over to the extended values, the outlook of the next three intervals over a day/night band, a
// warning button and help popovers. A double tap asks for a fresh observation. It keeps itself
// current on the store's merges for its location.
class ObsViewController : public pf::ui::ViewController {
public:
    static constexpr const char* kStoryboardIdentifier = "obsViewController";
    static constexpr const char* kShowMapPreviewKey = "showMapPreview";
    static constexpr const char* kNeedMeteoUpdate = "needMeteoUpdate";

    ObsViewController();
    ~ObsViewController() override;

    void setObsData(std::shared_ptr<vbase::WSObs> obs, std::shared_ptr<vbase::LocationResult> location);
    void setAlerts(pf::Array alerts);
    void update(const pf::Notification& notification);

    void updateView();
    void updateMapView();
    void updateOverview();
    void setMapViewForMapParameterImage(const MapParameterImage& picture);
    void setImageDtgFromDate(pf::Date date);
    void setGradientBackground(std::optional<pf::Date> start, std::optional<pf::Date> end,
                               const vbase::LocationResult& location);

    void handleSingleTap(pf::ui::GestureRecognizer& recognizer);
    void handleSingleTapWithPopover(pf::ui::GestureRecognizer& recognizer);
    void handleDoubleDoubleTap();
    void alertButtonPressed(pf::ui::View& sender);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    const std::shared_ptr<vbase::WSObs>& obsData() const { return obsData_; }
    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }
    const pf::Array& alerts() const { return alerts_; }
    const std::vector<std::shared_ptr<vbase::WSRange>>& overviewForecastArray() const { return overviewForecastArray_; }
    const std::string& currentParameterID() const { return currentParameterID_; }
    const SunlightGradient& sunlightGradient() const { return gradient_; }
    pf::ui::GradientLayer* gradientLayer() const { return gradientLayer_.get(); }
    // The help text of the wind or the weather popover.
    std::string windHelpText() const;
    std::string weatherHelpText() const;

    // Where the map picture leads: the application's map screen around the place and layer.
    std::function<void(const vbase::LocationResult& location, const std::string& parameterID)> jumpToMapEngine;

    // The storyboard's views; a layout may lack some.
    struct Outlets {
        pf::ui::View* contentView = nullptr;
        pf::ui::Label *obsDate = nullptr, *obsDateLabel = nullptr;
        pf::ui::ImageView* w_symbol = nullptr;
        pf::ui::Label* weatherText = nullptr;
        OVWindArrow* windView = nullptr;
        pf::ui::Label* tt = nullptr;
        pf::ui::Label *td = nullptr, *tdLabel = nullptr, *wc = nullptr, *wcLabel = nullptr;
        pf::ui::Label *rrr = nullptr, *rrrUnits = nullptr, *rrrhLabel = nullptr;
        pf::ui::View* rainIcon = nullptr;
        pf::ui::Label *rh = nullptr, *rhLabel = nullptr, *ppp = nullptr, *pppLabel = nullptr;
        pf::ui::Button* alertButton = nullptr;
        std::shared_ptr<pf::ui::View> mapContainer;
        pf::ui::ImageView* mapView = nullptr;
        pf::ui::Label *imageTitle = nullptr, *imageDtg = nullptr;
        std::shared_ptr<pf::ui::View> extendedObsView;
        pf::ui::View* overviewContainer = nullptr;
        std::shared_ptr<pf::ui::View> overviewBackground;
        pf::ui::Label* overViewTitle = nullptr;
        pf::ui::Label* labels[4] = {};
        pf::ui::View* ranges[3] = {};
        pf::ui::ImageView* symbols[3] = {};
        pf::ui::Label* tts[3] = {};
        pf::ui::Label* rrrs[3] = {};
        pf::ui::View* separators[4] = {};
        double separatorWidths[4] = {};
    };
    Outlets& outlets() { return o_; }
    // The storyboard's layout of the outlets within the view's bounds.
    std::function<void(ObsViewController&)> layout;

private:
    void showValues(const vbase::WSObs& obs);
    void showPrecipitation(const vbase::WSObs& obs);
    void presentPopover(std::shared_ptr<pf::ui::ViewController> content, pf::ui::View& anchor, const pf::Color& background);

    std::shared_ptr<vbase::WSObs> obsData_;
    std::shared_ptr<vbase::LocationResult> location_;
    pf::Array alerts_;
    std::vector<std::shared_ptr<vbase::WSRange>> overviewForecastArray_;
    std::unique_ptr<vui::OVCompoundSymbol> cs_;
    std::unique_ptr<pf::DateFormatter> timeFormatter_;
    std::string currentParameterID_;
    SunlightGradient gradient_{SunlightGradient::kObservationMargin};
    std::shared_ptr<pf::ui::GradientLayer> gradientLayer_;
    std::shared_ptr<pf::ui::GradientLayer> maskLayer_;
    pf::NotificationToken mergeToken_;
    Outlets o_;
};

}  // namespace app
