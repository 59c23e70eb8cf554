/*
 * Prints the forecast of one location as text. print first brings the store up to date, by a
 * download if the service asks for one, and then reads observation, hours and days back out of the
 * store, so the sections show stored data whichever way it came. Missing values, marked -9999 in
 * the records, are turned into empty optionals or a dash on the way to the text. Units are read
 * from the user defaults at each use, while times go through two formatters set to the location's
 * zone in the constructor.
 */
#include "tools/host/WeatherReport.h"

#include <atomic>
#include <iostream>
#include <sstream>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "tools/host/HostTexts.h"
#include "tools/host/LocalTime.h"
#include "tools/host/MainLoopWait.h"
#include "tools/host/TextColumns.h"

namespace host {
namespace {

using vbase::MeteoMapping;
using vbase::WeatherService;

int unit(const char* key) { return static_cast<int>(pf::UserDefaults::standardUserDefaults().integerForKey(key)); }

// Both an absent number and the marker -9999 come out as empty, so callers have one case to test:
// -9999 gives nothing, 12.5 gives 12.5.
std::optional<double> valueOf(const std::optional<vbase::Number>& number) {
    if (!number || number->integerValue() == -9999) return std::nullopt;
    return number->doubleValue();
}

// A whole number without a fraction ("1"), others as the stream writes them.
std::string numberText(double value) {
    // The stream's default format drops trailing zeros and keeps six significant digits: 12.0
    // becomes "12" and 0.5 stays "0.5".
    std::ostringstream text;
    text << value;
    return text.str();
}

// The uid is read without a test, so the location must have one; a missing name is replaced by a
// plain word.
std::string nameOf(const vbase::LocationResult& location) {
    return location.name().value_or("location") + " (" + std::to_string(location.uid()->integerValue()) + ")";
}

}  // namespace

WeatherReport::WeatherReport(std::shared_ptr<const vbase::LocationResult> location, std::string language)
    : location_(std::move(location)), language_(std::move(language)) {
    // Both formatters use the place's zone, not the device's, so an hour printed as 14:00 is 14:00
    // at the place.
    const pf::TimeZone zone = LocalTime::zoneOf(*location_);
    LocalTime::configure(dayFormat_, "EEE d MMM", zone);
    LocalTime::configure(timeFormat_, "HH:mm", zone);
}

bool WeatherReport::print(std::ostream& out) {
    // Must come first, as the sections below only read the store.
    if (!refresh(out)) return false;
    printObservation(out);
    printHours(out);
    // The days alone decide the result: a place without an observation or without hours still
    // counts as reported.
    return printDays(out);
}

bool WeatherReport::refresh(std::ostream& out) {
    WeatherService& service = WeatherService::sharedManager();
    if (service.isUpdateNeededForLocation(*location_, WeatherService::kModulePremium)) return download(out);
    // Read only for the expiry time in the message; without a stored day, or with a day that has
    // none, the remark in brackets is left out.
    const auto days = service.daysFromCoreDataForRange(vbase::OVTimeRange::utcTimeRangeFromDay(0, 2), location_);
    const std::optional<pf::Date> expires = days.empty() ? std::nullopt : days.front()->expires();
    out << "weather: " << nameOf(*location_) << " answered from the store, no download";
    if (expires) out << " (the forecast is valid until " << timeFormat_.stringFromDate(*expires) << ")";
    out << "\n";
    return true;
}

// Waits in the main loop for the merge of the download, or for its failure. The completion
// holds the outcome too, so an answer after the wait has given up writes nowhere stale.
bool WeatherReport::download(std::ostream& out) {
    // Copied out, so that the observer can compare it without holding the location.
    const std::int64_t uid = location_->uid()->integerValue();
    struct Outcome {
        // The merge may be told on the store's thread.
        std::atomic<bool> merged = false;
        // An engaged optional means failure even if the error in it is empty, so a refusal without
        // a reason still ends the wait.
        std::optional<pf::Error> failed;
    };
    auto outcome = std::make_shared<Outcome>();
    // Registered before the download is started, so that a quick merge cannot be missed.
    const pf::NotificationToken token = pf::NotificationCenter::defaultCenter().addObserver(
        vbase::OVMeteoContextDidMergeNotification, nullptr, [outcome, uid](const pf::Notification& notice) {
            // Merges are announced for other locations too; only the one carrying this uid ends
            // the wait.
            const pf::Value* from = pf::find(notice.userInfo, WeatherService::kUIDKey);
            if (from && from->integerValue() == uid) outcome->merged = true;
        });
    out << "weather: downloading the forecast of " << nameOf(*location_) << "\n";
    WeatherService::sharedManager().updateWeatherFromServerForLocation(
        location_, [outcome](bool ok, const pf::Error& error) {
            // Success is not noted here: data that has arrived can be read from the store only
            // after the merge, so the wait goes on until that is announced.
            if (!ok) outcome->failed = error;
        });
    const auto arrived = [&] { return outcome->merged || outcome->failed; };
    if (!MainLoopWait::until(arrived, kDownloadLimitSeconds, "the forecast feed")) return false;
    // Looked at before success is reported, so a failure wins if both a merge and a failure have
    // come.
    if (const auto& failed = outcome->failed) {
        std::cerr << "host: the forecast download failed" << (*failed ? ": " + failed->description() : "") << "\n";
        return false;
    }
    out << "weather: forecast stored and merged\n";
    return true;
}

void WeatherReport::printObservation(std::ostream& out) const {
    // Only the first observation of the answer is printed; an empty answer gets a line of its own
    // and is no failure.
    const auto observations = WeatherService::sharedManager().weatherLastObsForLocation(location_, true, false);
    if (observations.empty()) {
        out << "\n" << HostTexts::text("No observation stored.") << "\n";
        return;
    }
    const vbase::WSObs& obs = *observations.front();
    out << "\n"
        << (obs.date() ? HostTexts::format("Observation of %@", dayFormat_.stringFromDate(*obs.date()) + ", " +
                                                                   timeFormat_.stringFromDate(*obs.date()))
                       : HostTexts::text("Observation of an unknown time"))
        << "\n";
    out << "  " << obs.formattedTt() << ", " << weatherText(obs) << "\n";
    out << "  " << HostTexts::text("wind") << " " << wind(valueOf(obs.dd()), valueOf(obs.ff()));
    // Gusts that are missing drop out of the line altogether, whereas a missing mean wind shows as
    // a dash.
    if (const auto gusts = valueOf(obs.ffg())) {
        out << ", " << HostTexts::text("gusts") << " "
            << MeteoMapping::formattedWindString(vbase::Number(*gusts), unit(vbase::kKeyWind));
    }
    out << "\n  " << HostTexts::text("pressure") << " "
        << MeteoMapping::formattedPressureString(obs.ppp(), unit(vbase::kKeyPressure)) << ", "
        << HostTexts::text("precipitation") << " " << obs.formattedRrr();
    // The length of time the amount fell in, added only when known: 1 gives "in 1 h".
    if (const auto hours = valueOf(obs.rrrh())) out << " " << HostTexts::format("in %@ h", numberText(*hours));
    out << "\n";
}

void WeatherReport::printHours(std::ostream& out) const {
    const auto range = vbase::OVTimeRange::timeRangeFromNowToOffset(kHoursShown, LocalTime::zoneOf(*location_));
    const auto hours = WeatherService::sharedManager().weatherDataHoursForRange(range, location_);
    out << "\n" << HostTexts::format("Next %@ hours", kHoursShown) << "\n";
    if (hours.empty()) out << "  " << HostTexts::text("none stored") << "\n";
    for (const auto& hour : hours) {
        // Fixed widths keep the rows aligned: after a five-character time the temperature fills
        // columns 9 to 15, and the weather text starts at column 18, counted from 0.
        out << "  " << timeFormat_.stringFromDate(*hour->date()) << "  " << TextColumns::right(hour->formattedTt(), 7)
            << "  " << TextColumns::left(weatherText(*hour), kTextColumns) << "  " << rain(*hour) << "  "
            << HostTexts::text("wind") << " " << wind(valueOf(hour->dd()), valueOf(hour->ff())) << "\n";
    }
}

bool WeatherReport::printDays(std::ostream& out) const {
    // Both ends count: days 0 to 14 make fifteen. The heading prints the number actually found,
    // which may be smaller.
    const auto range = vbase::OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(0, kLastDay, LocalTime::zoneOf(*location_));
    const auto days = WeatherService::sharedManager().weatherDataDaysForRange(range, location_);
    out << "\n" << HostTexts::format("%@ days", days.size()) << "\n";
    // The days are dated 00:00 UTC of their local calendar day.
    pf::DateFormatter dayOfDate;
    // With the place's own zone the name could slip by a day: 00:00 UTC on 5 May is 19:00 on 4 May
    // at UTC-5.
    LocalTime::configure(dayOfDate, "EEE d MMM", pf::TimeZone::utc());
    for (const auto& day : days) {
        // A day has no single moment to judge by, so this takes the form with a plain flag instead
        // of the date and place that weatherText passes. A missing n or ww goes in as -9999.
        const std::optional<std::string> text = MeteoMapping::stringForN(
            day->n().value_or(-9999), day->ww().value_or(-9999), language_, true);
        out << "  " << TextColumns::left(dayOfDate.stringFromDate(*day->date()), 11)
            << TextColumns::right(day->formattedTx(), 7) << " / " << TextColumns::right(day->formattedTn(), 7) << "  "
            << TextColumns::left(MeteoMapping::capitalizeFirst(text).value_or("-"), kTextColumns) << "  " << rain(*day)
            << "  " << HostTexts::text("wind") << " "
            << TextColumns::left(wind(valueOf(day->dd()), valueOf(day->ff())), 12) << "  " << HostTexts::text("sun")
            << " " << day->formattedSun() << "\n";
    }
    // No days means no forecast, which makes the whole report fail.
    return !days.empty();
}

// "rain  90%   1.0mm": the chance, then the amount, in columns of their own.
template <class Record>
std::string WeatherReport::rain(const Record& record) {
    // Four places hold "100%" exactly. Being a template defined here, this serves hours and days
    // alike but can only be used from this source file.
    return HostTexts::text("rain") + " " + TextColumns::right(record.formattedPrrr(), 4) + " " +
           TextColumns::right(record.formattedRrr(), 7);
}

std::string WeatherReport::weatherText(const vbase::SimpleHour& record) const {
    // The lookup needs the record's date along with the place, so a record without one gets the
    // same dash as a record without a text.
    if (!record.date()) return "-";
    const std::optional<std::string> text = MeteoMapping::stringForN(
        record.n().value_or(-9999), record.ww().value_or(-9999), language_, *record.date(), *location_);
    return MeteoMapping::capitalizeFirst(text).value_or("-");
}

std::string WeatherReport::wind(const std::optional<double>& direction, const std::optional<double>& knots) const {
    // Speed decides: without it a known direction is dropped too, while a speed without direction
    // is printed alone.
    if (!knots) return "-";
    const std::string speed = MeteoMapping::formattedWindString(vbase::Number(*knots), unit(vbase::kKeyWind));
    if (!direction) return speed;
    // The sector is worked out from knots, whatever unit the speed is shown in, and fractions are
    // cut off: 247.9 degrees goes in as 247.
    const int sector = MeteoMapping::mapWindToSector(static_cast<int>(*direction), static_cast<int>(*knots));
    return MeteoMapping::windStringForSector(sector) + " " + speed;
}

}  // namespace host
