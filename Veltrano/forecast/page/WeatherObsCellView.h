#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/table/TableViewCell.h"

namespace pf {
class DateFormatter;
struct Notification;
}  // namespace pf
namespace pf::ui {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
}  // namespace pf::ui
namespace vbase {
class LocationResult;
class WSObs;
}  // namespace vbase
namespace vui {
class OVCompoundSymbol;
}

namespace app {

class OVWindArrow;
struct MapParameterImage;

// The first row of the weather page: the latest observation with its time, symbol, temperature,
// weather text, wind, gusts and precipitation, and either the extended values (feels like, dew
// point, humidity, pressure) or a small map picture of the surroundings. Tapping the symbol flips
// between the two and remembers the choice; tapping the map opens the map tab on that layer. A
// one-time hint points at the symbol. The cell refreshes itself when the store merges a newer
// observation of its location.
class WeatherObsCellView : public pf::ui::TableViewCell, public std::enable_shared_from_this<WeatherObsCellView> {
public:
    static constexpr const char* kReuseIdentifier = "obsCell";
    static constexpr const char* kShowMapPreviewKey = "showMapPreview";
    static constexpr const char* kDidShowMapHintKey = "didShowMapHint";
    static constexpr const char* kParallaxKey = "parallax";
    static constexpr double kColourDuration = 0.25;
    static constexpr double kFlipDuration = 0.5;
    static constexpr double kHintDuration = 1;
    static constexpr double kHintRepeats = 2.5;
    static constexpr double kHintAlpha = 0.8;
    static constexpr double kParallaxTravel = 15;
    static constexpr double kParallaxScale = 1.1;
    enum Tag { SymbolTag = 1, MapTag = 2 };

    explicit WeatherObsCellView(const std::string& reuseIdentifier = kReuseIdentifier);
    ~WeatherObsCellView() override;

    static double cellHeightForWidth(double width);

    void setData(std::shared_ptr<vbase::WSObs> obs, std::shared_ptr<vbase::LocationResult> location);
    void reloadMapView();
    void showHintView();
    void hideHintView();
    void setMapViewForMapParameterImage(const MapParameterImage& picture);
    void showDateTime(pf::Date date);
    void setImageDtgFromDate(pf::Date date);
    void checkObsState(const pf::Notification& notification);
    void singleTap(pf::ui::GestureRecognizer& recognizer);

    // Where a tap on the map leads; the page hands it in.
    std::function<void(const vbase::LocationResult& location, const std::string& parameterID)> jumpToMapEngine;

    // ---- Outlets ----
    pf::ui::Label& timeLabel() const { return *timeLabel_; }
    pf::ui::Label& time() const { return *time_; }
    pf::ui::Label& tt() const { return *tt_; }
    pf::ui::ImageView& w_symbol() const { return *w_symbol_; }
    pf::ui::Label& weatherText() const { return *weatherText_; }
    OVWindArrow& windView() const { return *windView_; }
    OVWindArrow& windViewExt() const { return *windViewExt_; }
    pf::ui::Label& ffg() const { return *ffg_; }
    pf::ui::Label& rrr() const { return *rrr_; }
    pf::ui::Label& rrrUnits() const { return *rrrUnits_; }
    pf::ui::Label& rrrhLabel() const { return *rrrhLabel_; }
    // The divider between the amount's unit and its period, so they read as a fraction.
    pf::ui::View& rrrTeiler() const { return *rrrTeiler_; }
    pf::ui::View& extendedObsView() const { return *extendedObsView_; }
    pf::ui::Label& wc() const { return *wc_; }
    pf::ui::Label& td() const { return *td_; }
    pf::ui::Label& rh() const { return *rh_; }
    pf::ui::Label& ppp() const { return *ppp_; }
    pf::ui::Label& wcLabel() const { return *wcLabel_; }
    pf::ui::View& mapContainerView() const { return *mapContainerView_; }
    pf::ui::ImageView& mapView() const { return *mapView_; }
    pf::ui::Label& imageTitle() const { return *imageTitle_; }
    pf::ui::Label& imageDtg() const { return *imageDtg_; }
    pf::ui::Button& alertButton() const { return *alertButton_; }

    // ---- State ----
    const std::shared_ptr<vbase::WSObs>& obs() const { return obs_; }
    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }
    const std::optional<std::string>& currentParameterID() const { return currentParameterID_; }
    const std::shared_ptr<pf::ui::ImageView>& hintView() const { return hintView_; }
    bool showExtendedObs() const { return showExtendedObs_; }

    void layoutSubviews() override;

private:
    void doInit();
    void build();
    void fillValues(const vbase::WSObs& obs);
    void fillPrecipitation(const vbase::WSObs& obs);
    void placeRrrTeiler();
    void fillAccessibility();
    void clearMap();
    void endHint();
    std::weak_ptr<WeatherObsCellView> weakSelf();

    std::shared_ptr<pf::ui::Label> timeLabel_, time_, tt_, weatherText_, ffg_, rrr_, rrrUnits_, rrrhLabel_;
    std::shared_ptr<pf::ui::Label> wcLabel_, wc_, tdLabel_, td_, rhLabel_, rh_, pppLabel_, ppp_;
    std::shared_ptr<pf::ui::Label> imageTitle_, imageDtg_;
    std::shared_ptr<pf::ui::ImageView> w_symbol_, mapView_;
    std::shared_ptr<OVWindArrow> windView_, windViewExt_;
    std::shared_ptr<pf::ui::View> extendedObsView_, mapContainerView_, rrrTeiler_;
    std::shared_ptr<pf::ui::Button> alertButton_;

    std::shared_ptr<vbase::WSObs> obs_;
    std::shared_ptr<vbase::LocationResult> location_;
    std::optional<pf::TimeZone> timezone_;
    std::unique_ptr<pf::DateFormatter> timeFormatter_;
    std::unique_ptr<vui::OVCompoundSymbol> cs_;
    std::optional<std::string> currentParameterID_;
    std::shared_ptr<pf::ui::ImageView> hintView_;
    bool showExtendedObs_ = true;
    bool tapRecognizersAdded_ = false;
    std::vector<pf::NotificationToken> observers_;
};

}  // namespace app
