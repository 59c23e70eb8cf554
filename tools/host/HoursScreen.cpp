/*
 * Builds the hours table from stored weather and writes it as a picture. rows turns stored hours
 * into finished strings, and print puts them under the radar picture, if one can be read from the
 * output folder, and takes the snapshot. The radar report therefore has to run earlier for its
 * picture to appear. rows can also be used alone, as the pull demo does.
 */
#include "tools/host/HoursScreen.h"

#include <iostream>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/DateFormatter.h"
#include "tools/host/HostTexts.h"
#include "tools/host/LocalTime.h"
#include "tools/host/RadarReport.h"
#include "tools/host/WeatherReport.h"
#include "tools/host/PictureWriter.h"

namespace host {
namespace {

// Both an absent number and -9999 mean that there is no value. Zero is a real reading and passes
// through.
std::optional<double> valueOf(const std::optional<vbase::Number>& number) {
    if (!number || number->integerValue() == -9999) return std::nullopt;
    return number->doubleValue();
}

}  // namespace

HoursScreen::HoursScreen(std::shared_ptr<const vbase::LocationResult> location, std::filesystem::path folder,
                         std::string language, PictureWriter& pictures)
    : location_(std::move(location)), folder_(std::move(folder)), language_(std::move(language)), pictures_(pictures) {}

std::vector<HoursScreenView::Row> HoursScreen::rows() const {
    const pf::TimeZone zone = LocalTime::zoneOf(*location_);
    pf::DateFormatter time;
    LocalTime::configure(time, "HH:mm", zone);
    const WeatherReport words(location_, language_);
    const auto range = vbase::OVTimeRange::timeRangeFromNowToOffset(kHours, zone);
    std::vector<HoursScreenView::Row> rows;
    for (const auto& hour : vbase::WeatherService::sharedManager().weatherDataHoursForRange(range, location_)) {
        // An hour without a date has no time to show and does not count towards the limit. With 25
        // dated hours in the range, the last is passed over.
        if (!hour->date() || rows.size() >= static_cast<std::size_t>(kHours)) continue;
        const std::string rain = HostTexts::text("rain") + " " + hour->formattedPrrr() + " " + hour->formattedRrr();
        const std::string wind = HostTexts::text("wind") + " " + words.wind(valueOf(hour->dd()), valueOf(hour->ff()));
        rows.push_back({time.stringFromDate(*hour->date()), hour->formattedTt(), words.weatherText(*hour),
                        rain + " · " + wind});
    }
    return rows;
}

bool HoursScreen::print(std::ostream& out) const {
    const std::filesystem::path radar = folder_ / RadarReport::fileNameFor(*location_);
    std::shared_ptr<const pf::Image> picture;
    // No file is not an error. An unreadable one is reported, but the screen is still written with
    // the placeholder, and the result of print does not change.
    if (std::filesystem::exists(radar)) {
        pf::Error error;
        if (auto read = pf::Image::readFile(radar, &error)) {
            // The same scale as the snapshot below.
            read->setScale(kScale);
            picture = std::make_shared<const pf::Image>(std::move(*read));
        } else {
            std::cerr << "host: the radar picture could not be read: " << error.description() << "\n";
        }
    }
    const std::string title = HostTexts::format("Next %@ hours", kHours) + " – " +
                              location_->name().value_or(HostTexts::text("the location"));
    auto screen = std::make_shared<HoursScreenView>(title, rows(), picture);
    const std::filesystem::path file = std::filesystem::absolute(folder_ / kFileName);
    // The error tests as true when writing failed; only this makes print return false.
    if (const pf::Error error = pictures_.writeSnapshot(*screen, kScale, file)) {
        std::cerr << "host: the hours screen could not be written: " << error.description() << "\n";
        return false;
    }
    out << "\n" << HostTexts::format("Hours: %@", file.string()) << "\n";
    return true;
}

}  // namespace host
