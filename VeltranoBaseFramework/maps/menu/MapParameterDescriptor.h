#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuItem.h"
#include "VeltranoBaseFramework/maps/menu/MapProjection.h"
#include "VeltranoBaseFramework/maps/menu/MenuNumber.h"
#include "platform/foundation/Coding.h"

namespace pf {
class DateFormatter;
class KeyedUnarchiver;
}

namespace vbase {

class KEImageDescriptor;
class MapPlaceholderPattern;

// One map layer of the menu: where its tiles or frames come from, where it exists, its legend
// and how it is drawn. Built whole by the menu parsers and only read afterwards.
class MapParameterDescriptor : public MapMenuItem, public pf::Coding {
public:
    static constexpr const char* kClassName = "MapParameterDescriptor";
    static constexpr const char* kDefaultDateFormat = "yyyyMMdd'_'HHmm";
    // The `serviceType` of layers addressed by bounding box; any other value means tiles.
    static constexpr std::uint64_t kBoundingBoxServiceType = 1;

    MapParameterDescriptor();
    // The country codes and the projection are not archived and come back absent.
    explicit MapParameterDescriptor(pf::KeyedUnarchiver& coder);
    ~MapParameterDescriptor() override;

    const std::optional<std::string>& name() const override { return name_; }
    void setName(std::optional<std::string> v) override { name_ = std::move(v); }
    const std::optional<std::string>& desc() const override { return desc_; }
    void setDesc(std::optional<std::string> v) override { desc_ = std::move(v); }

    bool preview() const { return preview_; }
    void setPreview(bool v) { preview_ = v; }
    bool forecast() const { return forecast_; }
    void setForecast(bool v) { forecast_ = v; }
    // An opacity below 0.1 counts as unset and is stored back as 1.0; more than 1.0 reads as 1.0.
    float opacity();
    void setOpacity(float v) { opacity_ = v; }

    // The part before the first "_" names the layer family; "rad…" are radar, "sat…" satellite.
    const std::optional<std::string>& paramID() const { return paramID_; }
    void setParamID(std::optional<std::string> v) { paramID_ = std::move(v); }
    // Read as a boolean: the layer is drawn over a background map.
    const std::optional<MenuNumber>& transparent() const { return transparent_; }
    void setTransparent(std::optional<MenuNumber> v) { transparent_ = std::move(v); }
    const std::optional<std::string>& baseURL() const { return baseURL_; }
    void setBaseURL(std::optional<std::string> v) { baseURL_ = std::move(v); }
    const std::optional<std::string>& pattern() const { return pattern_; }
    void setPattern(std::optional<std::string> v) { pattern_ = std::move(v); }
    const std::shared_ptr<MapArea>& mapArea() const { return mapArea_; }
    void setMapArea(std::shared_ptr<MapArea> v) { mapArea_ = std::move(v); }
    const std::optional<std::string>& legend() const { return legend_; }
    void setLegend(std::optional<std::string> v) { legend_ = std::move(v); }
    const std::optional<std::string>& dateFormat() const { return dateFormat_; }
    void setDateFormat(std::optional<std::string> v) { dateFormat_ = std::move(v); }
    // Only layers of the pressure-level menu have them.
    const std::optional<std::vector<std::string>>& pressureLevels() const { return pressureLevels_; }
    void setPressureLevels(std::optional<std::vector<std::string>> v) { pressureLevels_ = std::move(v); }
    // In menu order; absent until the first code arrives.
    const std::optional<std::vector<std::string>>& countryCodes() const { return countryCodes_; }
    void setCountryCodes(std::optional<std::vector<std::string>> v) { countryCodes_ = std::move(v); }
    void addCountryCode(std::string code);
    const std::shared_ptr<MapProjection>& projection() const { return projection_; }
    void setProjection(std::shared_ptr<MapProjection> v) { projection_ = std::move(v); }
    // The layer's data-type number in the sister globe application.
    const std::optional<Number>& keAlias() const { return keAlias_; }
    void setKeAlias(std::optional<Number> v) { keAlias_ = v; }
    std::uint64_t serviceType() const { return serviceType_; }
    void setServiceType(std::uint64_t v) { serviceType_ = v; }

    // The address of one tile or frame, to be put directly after `baseURL`; nothing without a
    // pattern. Bounding-box layers are filled as by `wmsPatternWithImageDescriptor`. A placeholder
    // whose value the request lacks (no `dtg`, no `filename`) stays in the text as written.
    // Safe from several threads: fills of one layer take turns.
    std::optional<std::string> patternWithImageDescriptor(const KEImageDescriptor& request);
    // The tile placeholders and the tile's bounding box in degrees.
    std::optional<std::string> wmsPatternWithImageDescriptor(const KEImageDescriptor& request);

    std::string className() const override { return kClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;
    std::string description() const override;

private:
    std::optional<std::string> fillPattern(const KEImageDescriptor& request, bool boundingBox);
    const pf::DateFormatter& dateFormatter();
    const MapPlaceholderPattern* placeholder(std::size_t index);

    bool preview_ = false;
    bool forecast_ = false;
    float opacity_ = 0;
    std::optional<std::string> name_;
    std::optional<std::string> paramID_;
    std::optional<std::string> desc_;
    std::optional<MenuNumber> transparent_;
    std::optional<std::string> baseURL_;
    std::optional<std::string> pattern_;
    std::shared_ptr<MapArea> mapArea_;
    std::optional<std::string> legend_;
    std::optional<std::string> dateFormat_;
    std::optional<std::vector<std::string>> pressureLevels_;
    std::optional<std::vector<std::string>> countryCodes_;
    std::shared_ptr<MapProjection> projection_;
    std::optional<Number> keAlias_;
    std::uint64_t serviceType_ = 0;

    // Made on the first fill and kept: the formatter keeps the `dateFormat` of that moment. A
    // copy of the layer starts with its own lock and makes its own on its first fill.
    struct FillState {
        FillState();
        ~FillState();
        FillState(const FillState&);
        FillState& operator=(const FillState&);

        std::mutex mutex;
        std::unique_ptr<pf::DateFormatter> dateFormatter;
        std::array<std::unique_ptr<MapPlaceholderPattern>, 10> placeholders;
    };
    FillState fill_;
};

}  // namespace vbase
