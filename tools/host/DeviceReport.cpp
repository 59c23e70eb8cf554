/*
 * Prints the device section by chaining simulated services: a scripted location fix feeds a
 * reverse geocoding, and the resulting place mark feeds a map picture. Each stage hands its result
 * on as an optional, so a missing fix ends the section while a missing place mark skips only the
 * map. The location manager and the geocoder answer through callbacks, which the code awaits on
 * the main loop for at most kLimitSeconds each. Reachability is printed for information and does
 * not affect the result.
 */
#include "tools/host/DeviceReport.h"

#include <iostream>
#include <vector>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/URL.h"
#include "platform/location/Geocoder.h"
#include "platform/location/GeocoderSimulator.h"
#include "platform/location/LocationManager.h"
#include "platform/location/LocationSimulator.h"
#include "platform/net/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/map/MapView.h"
#include "platform/ui/map/MapViewDelegate.h"
#include "platform/ui/map/PinAnnotationView.h"
#include "platform/ui/map/PointAnnotation.h"
#include "platform/ui/testing/Gallery.h"
#include "tools/feed-server/Gazetteer.h"
#include "tools/host/HostTexts.h"
#include "tools/host/MainLoopWait.h"
#include "tools/host/StartupReport.h"
#include "tools/host/PictureWriter.h"

namespace host {
namespace {

// Keeps the newest fix its manager delivered.
class FixReceiver : public pf::LocationManagerDelegate {
public:
    void didUpdateLocations(pf::LocationManager&, const std::vector<pf::Location>& locations) override {
        // A later batch replaces the fix of an earlier one; back() requires the batch to hold at
        // least one location.
        fix = locations.back();
    }
    std::optional<pf::Location> fix;
};

// Name and locality both take the gazetteer's place name. names() reads only the name, so the
// place does not appear twice in the printed line.
pf::Placemark placemarkOf(const tools::GazetteerPlace& place) {
    pf::Placemark mark;
    mark.name = place.name;
    mark.locality = place.name;
    // An empty province leaves the field unset instead of storing an empty string.
    if (!place.province.empty()) mark.administrativeArea = place.province;
    mark.country = place.countryName;
    mark.isoCountryCode = place.countryCode;
    mark.location = pf::Location({place.latitude, place.longitude}, place.altitude, 0, 0, pf::Date::now());
    return mark;
}

// The fix's place as a red pin whose callout is open once its view is in place.
class PinDelegate : public pf::ui::MapViewDelegate {
public:
    explicit PinDelegate(std::shared_ptr<pf::ui::MapAnnotation> place) : place_(std::move(place)) {}

    std::optional<std::shared_ptr<pf::ui::AnnotationView>> viewForAnnotation(
        pf::ui::MapView&, const std::shared_ptr<pf::ui::MapAnnotation>& annotation) override {
        // The comparison is by pointer, so another annotation at the same coordinate gets no view
        // from here.
        if (annotation != place_) return std::nullopt;
        auto pin = std::make_shared<pf::ui::PinAnnotationView>(annotation, "place");
        pin->setCanShowCallout(true);
        return pin;
    }
    void didAddAnnotationViews(pf::ui::MapView& map, const std::vector<std::shared_ptr<pf::ui::AnnotationView>>&) override {
        // The callout belongs to the annotation's view, so the selection waits until views have
        // been added.
        map.selectAnnotation(place_, false);
    }

private:
    std::shared_ptr<pf::ui::MapAnnotation> place_;
};

// The sign turns into a letter and the magnitude keeps four decimals: -33.8688 with "N" and "S"
// gives 33.8688°S. Zero takes the positive letter.
std::string degrees(double value, const char* positive, const char* negative) {
    return pf::format("%.4f°%@", value < 0 ? -value : value, value < 0 ? negative : positive);
}

// The names the place mark has, from the most particular to the country.
std::string names(const pf::Placemark& mark) {
    std::string joined;
    // Missing and empty parts are skipped together with their separator: Potsdam without a postal
    // code, in Brandenburg, Germany, gives "Potsdam, Brandenburg, Germany".
    for (const auto& name : {mark.name, mark.postalCode, mark.administrativeArea, mark.country}) {
        if (!name || name->empty()) continue;
        joined += (joined.empty() ? "" : ", ") + *name;
    }
    return joined;
}

}  // namespace

DeviceReport::DeviceReport(std::shared_ptr<vbase::LocationResult> location, std::string server,
                           std::filesystem::path out, PictureWriter& pictures)
    : location_(std::move(location)), server_(std::move(server)), out_(std::move(out)), pictures_(pictures) {}

bool DeviceReport::print(std::ostream& out) {
    out << "\n" << HostTexts::text("Device") << "\n";
    const auto fix = scriptedFix();
    if (!fix) return false;
    out << "  " << HostTexts::format("fix: %@", fix->description()) << "\n";
    const auto mark = placemark(*fix);
    if (mark) out << "  " << HostTexts::format("place: %@", names(*mark)) << "\n";
    // The short circuit keeps *mark from being read when the geocoder found nothing.
    const bool mapped = mark && writeMap(out, *fix, *mark);
    printReachability(out);
    // Held in a variable so that the start-up report is printed even when the mark or the map
    // failed; inside the && chain below it would be skipped.
    const bool started = StartupReport().print(out);
    return mark.has_value() && mapped && started;
}

// The user allows access when asked, then the hardware reports the shown place.
std::optional<pf::Location> DeviceReport::scriptedFix() {
    const auto device = pf::LocationSimulator::current();
    auto manager = pf::LocationManager::create();
    auto receiver = std::make_shared<FixReceiver>();
    // The delegate is in place before updates start, so the first delivery has a receiver.
    manager->setDelegate(receiver);
    manager->setDesiredAccuracy(pf::LocationManager::kAccuracyKilometer);
    manager->requestWhenInUseAuthorization();
    if (device->pendingPrompt()) device->answerPrompt(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
    manager->startUpdatingLocation();
    // A missing latitude or longitude counts as 0.
    const pf::LocationCoordinate2D where{location_->latitude().value_or(0).doubleValue(),
                                         location_->longitude().value_or(0).doubleValue()};
    if (const pf::Error refused = device->deliverLocations({pf::Location(where, 34, 65, 10, pf::Date::now())})) {
        std::cerr << "host: the location hardware refused the fix: " << refused.localizedDescription() << "\n";
        return std::nullopt;
    }
    // deliverLocations returns only an error; the fix itself arrives through the receiver, so the
    // wait watches that.
    if (!MainLoopWait::until([&] { return receiver->fix.has_value(); }, kLimitSeconds, "the location manager")) return std::nullopt;
    manager->stopUpdatingLocation();
    return receiver->fix;
}

std::optional<pf::Placemark> DeviceReport::placemark(const pf::Location& fix) {
    std::vector<pf::Placemark> places;
    for (const auto& place : tools::Gazetteer::places()) places.push_back(placemarkOf(place));
    // The places are loaded before the request so that the lookup can draw on them.
    pf::GeocoderSimulator::current()->setPlaces(std::move(places));
    bool answered = false;
    std::optional<pf::Placemark> found;
    pf::Geocoder().reverseGeocodeLocation(fix, [&](std::vector<pf::Placemark> marks, pf::Error error) {
        // Set on failure too, so that an unsuccessful lookup ends the wait at once and leaves
        // found empty.
        answered = true;
        if (error || marks.empty()) {
            std::cerr << "host: no place mark for the fix: " << error.localizedDescription() << "\n";
            return;
        }
        found = marks.front();
    });
    if (!MainLoopWait::until([&] { return answered; }, kLimitSeconds, "the geocoder")) return std::nullopt;
    return found;
}

bool DeviceReport::writeMap(std::ostream& out, const pf::Location& fix, const pf::Placemark& mark) const {
    const pf::LocationCoordinate2D where = fix.coordinate();
    // A mark without a name is titled with its joined names; the subtitle is the position, such as
    // "52.3906°N, 13.0645°E".
    auto place = std::make_shared<pf::ui::PointAnnotation>(
        where, mark.name.value_or(names(mark)),
        degrees(where.latitude, "N", "S") + ", " + degrees(where.longitude, "E", "W"));
    auto delegate = std::make_shared<PinDelegate>(place);
    auto map = std::make_shared<pf::ui::MapView>(pf::Rect{0, 0, 375, 300});
    // The delegate must be set before the annotation is added, since it supplies the pin's view
    // and then opens the callout.
    map->setDelegate(delegate);
    map->setRegion({where, {4, 4}});
    map->addAnnotation(place);
    // Lets the queued main-loop work finish before the picture is taken.
    pf::RunLoop::main().runUntilIdle();
    const pf::ui::testing::Gallery gallery = pictures_.gallery(out_ / "gallery");
    if (const pf::Error error = gallery.write(*map, kMapName, 2)) {
        std::cerr << "host: the map view was not written: " << error.localizedDescription() << "\n";
        return false;
    }
    out << "  " << HostTexts::format("map: %@", (gallery.folder() / (std::string(kMapName) + ".png")).string()) << "\n";
    return true;
}

void DeviceReport::printReachability(std::ostream& out) const {
    const auto address = pf::URL::parse(server_);
    // An address that does not parse as a URL is used whole as the host name.
    const std::string host = address ? address->host() : server_;
    const auto status = pf::Reachability::reachabilityWithHostName(host)->currentReachabilityStatus();
    // Any status other than Reachable is printed as not reachable.
    const bool reachable = status == pf::Reachability::Status::Reachable;
    out << "  " << HostTexts::format(reachable ? "feed server %@: reachable" : "feed server %@: not reachable", host)
        << "\n";
}

}  // namespace host
