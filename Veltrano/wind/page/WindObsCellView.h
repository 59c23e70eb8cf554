#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/table/TableViewCell.h"

namespace pf {
class DateFormatter;
struct Notification;
}  // namespace pf
namespace pf::ui {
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

// The first row of the wind page: the newest observation with its time, symbol and text,
// temperature, felt temperature, dew point, humidity, pressure and precipitation, the wind as an
// arrow with its sector, wind and gust numbers above colour bars of the user's range, and a small
// map picture of the place that opens the map tab when tapped. It refills itself when the store
// merges a newer observation of its place.
class WindObsCellView : public pf::ui::TableViewCell, public std::enable_shared_from_this<WindObsCellView> {
public:
    static constexpr const char* kReuseIdentifier = "obsCell";
    static constexpr int kMapTag = 2;

    explicit WindObsCellView(const std::string& reuseIdentifier = kReuseIdentifier);
    ~WindObsCellView() override;

    // Half the table's width, in whole points.
    static double cellHeightForWidth(double width);

    // No observation only forgets the one shown.
    void setData(std::shared_ptr<vbase::WSObs> obs, std::shared_ptr<vbase::LocationResult> location);
    void reloadMapView();
    void setMapViewForMapParameterImage(const MapParameterImage& picture);
    void setImageDtgFromDate(pf::Date date);
    void showDateTime(pf::Date date);
    void checkObsState(const pf::Notification& notification);
    void mapTileWasLoaded(const pf::Notification& notification);
    void prepareForBackground(const pf::Notification&) {}
    void singleTap(pf::ui::GestureRecognizer& recognizer);
    void awakeFromNib() override;
    void layoutSubviews() override;

    pf::ui::Label& timeLabel() const { return *timeLabel_; }
    pf::ui::Label& time() const { return *time_; }
    pf::ui::ImageView& w_symbol() const { return *w_symbol_; }
    pf::ui::Label& weatherText() const { return *weatherText_; }
    pf::ui::Label& tt() const { return *tt_; }
    pf::ui::Label& wcLabel() const { return *wcLabel_; }
    pf::ui::Label& wc() const { return *wc_; }
    pf::ui::Label& tdLabel() const { return *tdLabel_; }
    pf::ui::Label& td() const { return *td_; }
    pf::ui::Label& rhLabel() const { return *rhLabel_; }
    pf::ui::Label& rh() const { return *rh_; }
    pf::ui::Label& pppLabel() const { return *pppLabel_; }
    pf::ui::Label& ppp() const { return *ppp_; }
    pf::ui::Label& rrr() const { return *rrr_; }
    pf::ui::Label& rrrUnits() const { return *rrrUnits_; }
    pf::ui::Label& rrrhLabel() const { return *rrrhLabel_; }
    OVWindArrow& windView() const { return *windView_; }
    OVWindArrow& windViewExt() const { return *windViewExt_; }
    pf::ui::Label& windUnit() const { return *windUnit_; }
    pf::ui::Label& maxTextUnit() const { return *maxTextUnit_; }
    pf::ui::Label& ff() const { return *ff_; }
    pf::ui::Label& ffg() const { return *ffg_; }
    pf::ui::View& colorBarFF() const { return *colorBarFF_; }
    pf::ui::View& colorBarFFG() const { return *colorBarFFG_; }
    pf::ui::View& mapContainerView() const { return *mapContainerView_; }
    pf::ui::ImageView& mapView() const { return *mapView_; }
    pf::ui::Label& imageTitle() const { return *imageTitle_; }
    pf::ui::Label& imageDtg() const { return *imageDtg_; }

    const std::shared_ptr<vbase::WSObs>& obs() const { return obs_; }
    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }
    const std::optional<std::string>& currentParameterID() const { return currentParameterID_; }

private:
    void build();
    void doInit();
    void fillWind(const vbase::WSObs& obs, int windUnit);
    void fillPrecipitation(const vbase::WSObs& obs);
    void describe(const vbase::WSObs& obs, double humidity);
    void clearMap();

    std::shared_ptr<pf::ui::Label> timeLabel_, time_, weatherText_, tt_;
    std::shared_ptr<pf::ui::Label> wcLabel_, wc_, tdLabel_, td_, rhLabel_, rh_, pppLabel_, ppp_;
    std::shared_ptr<pf::ui::Label> rrr_, rrrUnits_, rrrhLabel_, windUnit_, maxTextUnit_, ff_, ffg_, imageTitle_, imageDtg_;
    std::shared_ptr<pf::ui::ImageView> w_symbol_, mapView_;
    std::shared_ptr<OVWindArrow> windView_, windViewExt_;
    std::shared_ptr<pf::ui::View> colorBarFF_, colorBarFFG_, mapContainerView_, extendedObsView_;

    std::shared_ptr<vbase::WSObs> obs_;
    std::shared_ptr<vbase::LocationResult> location_;
    std::optional<pf::TimeZone> timezone_;
    std::unique_ptr<pf::DateFormatter> timeFormatter_;
    std::optional<std::string> currentParameterID_;
    std::unique_ptr<vui::OVCompoundSymbol> cs_;
    std::vector<pf::NotificationToken> observers_;
    bool hooked_ = false;
};

}  // namespace app
