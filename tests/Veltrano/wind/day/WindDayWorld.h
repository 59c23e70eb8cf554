/*
 * Sets up and inspects the wind day panel for tests. A WindDayWorld prepares the shared user
 * defaults and registers the storyboard scenes, so it must exist before a screen is opened from
 * that storyboard. Day records go into the shared weather service's main context, while the feed
 * builders only return XML text for a test to pass on. The free functions at the end read what a
 * view currently presents, including movement and fading, and find labels whose text is cut.
 */
#pragma once

#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/wind/day/WindDayDetailController.h"
#include "Veltrano/wind/day/WindDayDetailView.h"
#include "Veltrano/wind/day/WindDayViewController.h"
#include "Veltrano/wind/page/WindStoryboard.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"
#include "tests/Veltrano/forecast/ForecastWorld.h"

namespace winddaytest {

inline constexpr double kHour = 3600;

// The forecast world with the wind storyboard, metric units and the panel shown.
class WindDayWorld : public forecasttest::ForecastWorld {
public:
    // Clearing the hidden key keeps a panel state stored by an earlier test from carrying over
    // into this one.
    explicit WindDayWorld(double now = forecasttest::kMarch10) : ForecastWorld(now) {
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.setInteger(0, vbase::kKeyTemperature);
        defaults.setInteger(2, vbase::kKeyWind);
        defaults.setInteger(0, vbase::kKeyPrecipiration);
        defaults.removeObjectForKey(app::WindDayViewController::kHiddenKey);
        app::WindStoryboard::registerScenes();
    }
    // Clears the hidden key again, as a test may have stored it; the three unit settings stay as
    // the constructor wrote them.
    ~WindDayWorld() { pf::UserDefaults::standardUserDefaults().removeObjectForKey(app::WindDayViewController::kHiddenKey); }

    static std::shared_ptr<app::WindDayViewController> open(const std::shared_ptr<vbase::LocationResult>& location, int day,
                                                            pf::Array alerts = {}) {
        auto screen = storyboard()->instantiate<app::WindDayViewController>(app::WindDayViewController::kStoryboardIdentifier);
        screen->setLocation(location);
        screen->setSelectedDay(day);
        // The screen gets shared ownership of the one service; shared_from_this needs that service
        // to be held by a shared_ptr already.
        screen->setWs(vbase::WeatherService::sharedManager().shared_from_this());
        screen->setAlerts(std::move(alerts));
        return screen;
    }

    // A day record of the main context, not saved, with every value the panel shows.
    static std::shared_ptr<vbase::WSDay> day(double date) {
        // Each call inserts another record, so two calls with the same date leave two in the
        // context.
        auto record = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSDay>(vbase::WeatherStoreModel::kDayEntity);
        record->setDate(pf::Date(date));
        record->setTx(12.0), record->setTn(3.0), record->setSun(5.5), record->setPrrr(20), record->setRrr(1.2);
        record->setSymbol(1100000), record->setFf(9.0), record->setFfg(17.0), record->setDd(240), record->setN(3), record->setWw(0);
        record->setUvi(3), record->setUvic(2);
        // Every _n value differs from its plain counterpart, such as 4.0 against 9.0 for ff, so a
        // test can tell which set is displayed.
        record->setFf_n(4.0), record->setFfg_n(8.0), record->setDd_n(180), record->setPrrr_n(40), record->setRrr_n(0.4);
        record->setSymbol_n(1200000), record->setN_n(6), record->setWw_n(61);
        return record;
    }

    // A feed document of Berlin: the given days and hourly steps ending at 01:00 … `lastHour`:00
    // local time on 10 March 2026.
    static std::string berlinFeed(int lastHour) {
        // The day is stamped in UTC and the hours at +01:00, so the step ending at 01:00 local
        // carries the same instant as the day.
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<weatherfeed lid=\"18228265\" mode=\"premium\"><forecast expires=\"\">"
                          "<day dtg=\"2026-03-10T00:00:00+00:00\" tx=\"12.0\" tn=\"3.0\" symbol=\"1100000\" ff=\"14\" dd=\"250\"/>";
        // A lastHour of 0 gives a day without steps. ff climbs to 17 at hour 11 and drops to 6 at
        // hour 12, with ffg 6 higher throughout.
        for (int hour = 1; hour <= lastHour; ++hour)
            xml += pf::format("<hour dtg=\"2026-03-10T%02d:00:00+01:00\" tt=\"8.0\" td=\"2.0\" ff=\"%d\" ffg=\"%d\" dd=\"250\" "
                              "interval=\"3600\" symbol=\"1100000\"/>",
                              hour, 6 + hour % 12, 12 + hour % 12);
        return xml + "</forecast></weatherfeed>";
    }

    // A feed document of Berlin with steps of `interval` seconds ending at `ends` (UTC), and a
    // day record dated `day` when one is given.
    static std::string berlinSteps(const std::vector<double>& ends, double interval, std::optional<double> day = std::nullopt) {
        pf::DateFormatter iso;
        // Lowercase xxx writes a zero offset as +00:00, the form berlinFeed uses, where XXX would
        // write Z.
        iso.setDateFormat("yyyy-MM-dd'T'HH:mm:ssxxx");
        iso.setTimeZone(pf::TimeZone::utc());
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<weatherfeed lid=\"18228265\" mode=\"premium\"><forecast expires=\"\">";
        // The test is for presence, so a day of 0 still counts as given.
        if (day) xml += "<day dtg=\"" + iso.stringFromDate(pf::Date(*day)) + "\" tx=\"12.0\" tn=\"3.0\" symbol=\"1100000\" ff=\"14\" dd=\"250\"/>";
        // Steps keep the order and duplicates of `ends`; an empty list yields none.
        for (double end : ends)
            xml += pf::format("<hour dtg=\"%@\" tt=\"8.0\" td=\"2.0\" ff=\"9\" ffg=\"15\" dd=\"250\" interval=\"%.0f\" symbol=\"1100000\"/>",
                              iso.stringFromDate(pf::Date(end)), interval);
        return xml + "</forecast></weatherfeed>";
    }
};

// Where a layer is shown now: its frame's top and its centre's x.
inline double shownTop(const pf::ui::View& view) {
    // The position is the layer's centre, so half the height is taken off: y 300 with height 120
    // gives 240. The height comes from the view's bounds, not from the presented values.
    const auto position = view.layer().presentationValueForKey("position");
    return std::get<pf::Point>(position.value()).y - view.bounds().height / 2;
}
inline double shownCentreX(const pf::ui::View& view) {
    return std::get<pf::Point>(view.layer().presentationValueForKey("position").value()).x;
}
// Reads this layer's own opacity; hidden flags and the opacity of parents play no part.
inline double shownAlpha(const pf::ui::View& view) {
    return std::get<double>(view.layer().presentationValueForKey("opacity").value());
}

// The one-line texts under `root` that are shown and do not fit their label, even shrunk.
inline std::vector<std::string> cutTexts(const pf::ui::View& root) {
    std::vector<std::string> cut;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const pf::ui::View&)> visit = [&](const pf::ui::View& view) {
        // Returning here skips the whole subtree, so labels inside a hidden container are not
        // reported.
        if (view.isHidden()) return;
        if (const auto* label = dynamic_cast<const pf::ui::Label*>(&view); label && !label->text().empty() && label->numberOfLines() == 1) {
            // Natural width times the current shrink factor: 120 at 0.8 needs 96, which passes in
            // a label 95.8 wide but is reported at 95, as the slack is half a point.
            const double needed = label->intrinsicContentSize().width * label->actualScaleFactor();
            if (needed > label->bounds().width + 0.5) cut.push_back(label->text());
        }
        for (const auto& child : view.subviews()) visit(*child);
    };
    visit(root);
    return cut;
}

}  // namespace winddaytest
