#pragma once

#include <memory>
#include <optional>

#include "Veltrano/maps/player/Projector.h"
#include "platform/ui/view/View.h"

namespace app {

class DataStore;
struct ProjectorConf;

// The player's picture surface (not the platform's map view): it holds the projector of the
// picture shown, marks the current location on it and turns taps into the player's requests.
// Ended touches post "startstop" each, then "zoomIn" for a lone double tap or "zoomOut" for two
// or more fingers, all with the view as object. Main thread only.
class MapView : public pf::ui::View {
public:
    static constexpr const char* kStartStopNotification = "startstop";
    static constexpr const char* kZoomInNotification = "zoomIn";
    static constexpr const char* kZoomOutNotification = "zoomOut";
    static constexpr double kMarkerSide = 8;

    explicit MapView(const pf::Rect& frame = {});
    ~MapView() override;

    Projector* projector() { return projector_ ? &*projector_ : nullptr; }
    const std::shared_ptr<ProjectorConf>& projectorConf() const { return projectorConf_; }
    // The projector takes the configuration (made with the first one) and the view redraws;
    // none zeroes the projector and nothing is drawn until one comes. The one already held
    // changes nothing.
    void setProjectorConf(std::shared_ptr<ProjectorConf> conf);
    // The location marker, made on the first draw.
    pf::ui::View* cityPointView() const { return cityPointView_.get(); }
    // The central store whose current location is marked; the process's one unless set.
    void setStore(std::shared_ptr<DataStore> store) { store_ = std::move(store); }

    // Where the marker of a place goes on the projector's picture: its projection rounded to whole
    // points; none on a picture without size or where the projection gives no number.
    static std::optional<pf::Point> markerPointFor(const Projector& projector, float longitude, float latitude);

    // Places the location marker at the current location's picture point.
    void drawRect(const pf::Rect& rect) override;
    void touchesEnded(const pf::ui::Touches& touches, const pf::ui::Event* event) override;

private:
    std::shared_ptr<pf::ui::View> makeMarker() const;
    std::optional<pf::Point> markerPoint();

    std::optional<Projector> projector_;
    std::shared_ptr<ProjectorConf> projectorConf_;
    std::shared_ptr<pf::ui::View> cityPointView_;
    std::shared_ptr<DataStore> store_;
};

}  // namespace app
