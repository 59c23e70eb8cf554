#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NotificationToken.h"
#include "platform/ui/map/PinAnnotationView.h"

namespace pf {
class ManagedObjectContext;
struct Notification;
}
namespace vbase {
class WSObs;
}

namespace app {

// A weather pin for the platform's map views: a pin that, while it is red and not covered by
// other views of its map, shows the symbol, temperature and wind speed of the newest observation
// of the search result it marks, and otherwise the standard pin. It observes merges of the
// weather store only while it shows the weather of a search result, until it is reused, removed
// or released. No screen uses it. Main thread only.
class OVWeatherAnnotationView : public pf::ui::PinAnnotationView {
public:
    static constexpr const char* kStandardPinIdentifier = "debug";
    static constexpr double kSymbolSide = 32;
    static constexpr double kTextSize = 9;

    OVWeatherAnnotationView(std::shared_ptr<pf::ui::MapAnnotation> annotation, std::string reuseIdentifier);
    ~OVWeatherAnnotationView() override;

    bool showWeather() const { return showWeather_; }
    void setShowWeather(bool show);
    // The standard pin whose picture this one shows without weather; made on first need.
    pf::ui::PinAnnotationView* genAnnotation() const { return genAnnotation_.get(); }
    const std::string& tx() const { return tx_; }
    const std::string& ff() const { return ff_; }
    const std::shared_ptr<vbase::WSObs>& obs() const { return obs_; }
    // The record as the pin's context holds it, then drawn; none clears it.
    void setObs(const std::shared_ptr<vbase::WSObs>& obs);
    std::shared_ptr<pf::ManagedObjectContext> moc() const { return moc_.lock(); }
    // Whether it listens to the weather store's merges now.
    bool observesMerges() const { return static_cast<bool>(observer_); }

    void updateView();
    void update(const pf::Notification& notification);
    void drawRect(const pf::Rect& rect) override;

    void willMoveToSuperview(pf::ui::View* newSuperview) override;
    void setSelected(bool selected, bool animated = false) override;
    void prepareForReuse() override;
    void removeFromSuperview() override;

private:
    bool isRed() const;
    // Shows the picture in drawRect only (not also as the layer's contents).
    void showImage(std::shared_ptr<const pf::Image> image);
    void stopObserving() { observer_.reset(); }
    // The weather drawing reaches beyond the picture (its texts stand right of and below it):
    // the pin grows to hold it, the picture keeping its place, and shrinks back without it.
    void fitDrawing();
    void shrinkToPicture();
    // The picture's own rectangle inside the (maybe grown) pin.
    pf::Rect pictureRect() const;

    bool showWeather_ = false;
    std::shared_ptr<pf::ui::PinAnnotationView> genAnnotation_;
    std::string tx_;
    std::string ff_;
    std::shared_ptr<vbase::WSObs> obs_;
    std::weak_ptr<pf::ManagedObjectContext> moc_;
    pf::NotificationToken observer_;
    // How much the pin grew beyond its picture for the weather drawing.
    pf::Size grown_;
};

}  // namespace app
