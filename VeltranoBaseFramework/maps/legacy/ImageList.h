#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/maps/geometry/MapPoint.h"
#include "VeltranoBaseFramework/maps/legacy/OVPath.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"

namespace pf {
class UserDefaults;
}

namespace vbase {

class ImageDescriptor;
class SQLiteConnection;

// One legacy picture list: the pictures of one kind ("radar", "progradar", "precradar",
// "progprecradar", "satellit") for a country or an area, as parsed from the picture-list feed or
// read back from the mapping database's t_data_pics. Radar kinds are listed per country,
// "satellit" per satellite region. How many pictures a list holds follows the settings "numImg"
// (observed, × 5) and "numProgImg" (forecast, × 2).
class ImageList : public pf::Object {
public:
    static constexpr const char* kSatelliteKind = "satellit";
    // Observed pictures are kept for five days, forecast ones from half an hour ago on.
    static constexpr double kObservedWindow = 432000;
    static constexpr double kForecastWindow = 1800;
    // Every position is taken to lie in this country.
    static constexpr std::int64_t kDefaultCountryID = 49;

    using Images = std::vector<std::shared_ptr<ImageDescriptor>>;

    ImageList();
    // The pictures of a country; for "satellit" those of the country's satellite region.
    static std::shared_ptr<ImageList> withCountryId(std::int64_t countryId, std::string type, SQLiteConnection* db);
    // The pictures at a position: for "satellit" those of its satellite region, else those of
    // its country (countryIDForLongitude).
    static std::shared_ptr<ImageList> withLongitude(double longitude, double latitude, std::string type,
                                                    SQLiteConnection* db);
    static std::shared_ptr<ImageList> withArea(std::string area, std::string type, SQLiteConnection* db);

    // The first satellite region, in table order, that holds the position (read at float precision).
    static std::optional<std::string> regionForLongitude(double longitude, double latitude, const std::string& type);
    static std::int64_t countryIDForLongitude(double longitude, double latitude, const std::string& type);
    // Makes the six satellite regions unless they exist; the regions in table order.
    static std::vector<OVPath> loadSatAreas();
    // 0 for a list that holds a region, none for an empty one.
    static std::optional<std::size_t> bestRegionForPoint(MapPoint point, const std::vector<OVPath>& regions);
    // Finalises the statements of the lists and forgets the satellite regions.
    static void finalizeStatements();

    std::optional<std::string> regionForCountryId(std::int64_t countryId, SQLiteConnection* db) const;
    // Append the selected rows to `images`.
    void queryTableWithCountryId(std::int64_t countryId, const std::string& type, SQLiteConnection* db);
    void queryTableWithCountryId(std::int64_t countryId, const std::string& type, SQLiteConnection* db,
                                 bool forecast);
    void queryTableWithArea(const std::string& area, const std::string& type, SQLiteConnection* db);

    // Writes every picture to the mapping database in one transaction, up to the first that
    // fails; the rows before it are kept. Always yes.
    bool writeToDB();
    // Whether a picture has exactly that time.
    bool containsDTG(pf::Date dtg) const;

    std::string description() const override;

    pf::UserDefaults* defaults() const { return defaults_; }
    std::int32_t progImageInterval() const { return progImageInterval_; }
    void setProgImageInterval(std::int32_t v) { progImageInterval_ = v; }
    std::int32_t imageInterval() const { return imageInterval_; }
    void setImageInterval(std::int32_t v) { imageInterval_ = v; }
    const Images& images() const { return images_; }
    Images& images() { return images_; }
    void setImages(Images v) { images_ = std::move(v); }
    const std::optional<std::string>& area() const { return area_; }
    void setArea(std::optional<std::string> v) { area_ = std::move(v); }
    const std::optional<std::string>& type() const { return type_; }
    void setType(std::optional<std::string> v) { type_ = std::move(v); }

private:
    std::int64_t limitFor(const char* setting, std::int32_t interval) const;

    pf::UserDefaults* defaults_;
    std::int32_t progImageInterval_ = 2;
    std::int32_t imageInterval_ = 5;
    Images images_;
    std::optional<std::string> area_;
    std::optional<std::string> type_;
};

}  // namespace vbase
