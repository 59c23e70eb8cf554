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
class ImageView;
class Label;
}  // namespace pf::ui
namespace vbase {
class LocationResult;
class WSObs;
}  // namespace vbase

namespace app {

struct MapParameterImage;

// A full-width radar picture of the location's surroundings with its layer name and frame time.
// The weather page keeps a section for it but gives it no rows; the observation row shows the
// picture instead.
class WeatherMapPreviewCell : public pf::ui::TableViewCell, public std::enable_shared_from_this<WeatherMapPreviewCell> {
public:
    static constexpr const char* kReuseIdentifier = "mapCell";
    // A picture shown less than this long ago is not asked for again.
    static constexpr double kRefreshInterval = 60;

    explicit WeatherMapPreviewCell(const std::string& reuseIdentifier = kReuseIdentifier);
    ~WeatherMapPreviewCell() override;

    static double cellHeightForWidth(double width);

    void setData(std::shared_ptr<vbase::WSObs> obs, std::shared_ptr<vbase::LocationResult> location);
    void reloadMapView();
    void setMapViewForMapParameterImage(const MapParameterImage& picture);
    void setImageDtgFromDate(pf::Date date);
    void checkObsState(const pf::Notification& notification);

    const std::optional<std::string>& currentParameterID() const { return currentParameterID_; }
    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }
    pf::ui::ImageView& mapView() const { return *mapView_; }
    pf::ui::View& headerView() const { return *headerView_; }
    pf::ui::Label& imageTitle() const { return *imageTitle_; }
    pf::ui::Label& imageDtg() const { return *imageDtg_; }
    // Pictures asked for so far.
    int requests() const { return requests_; }

    void layoutSubviews() override;

private:
    void doInit();
    std::weak_ptr<WeatherMapPreviewCell> weakSelf();

    std::shared_ptr<pf::ui::ImageView> mapView_;
    std::shared_ptr<pf::ui::View> headerView_;
    std::shared_ptr<pf::ui::Label> imageTitle_;
    std::shared_ptr<pf::ui::Label> imageDtg_;
    std::shared_ptr<vbase::WSObs> obs_;
    std::shared_ptr<vbase::LocationResult> location_;
    std::optional<pf::TimeZone> timezone_;
    std::unique_ptr<pf::DateFormatter> timeFormatter_;
    std::optional<pf::Date> lastRefresh_;
    std::optional<std::string> currentParameterID_;
    std::vector<pf::NotificationToken> observers_;
    int requests_ = 0;
};

}  // namespace app
