#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace app {

// What the history asks the station API for and how it reads the answers: the measures by
// index (the type name sent, the row key a value is kept under), the request kinds with their
// measures, and the parse of a "getmeasure" body into timestamped rows. Stateless.
class HistoryMeasures {
public:
    static constexpr int kMeasureCount = 11;
    static constexpr const char* kTimestampKey = "kDeviceMeasuresTimestamp";
    static constexpr int kMissingValue = -9999;

    static constexpr const char* kIndoorBase = "kRequestUserInfoTypeIndoorBase";
    static constexpr const char* kIndoorAddl = "kRequestUserInfoTypeIndoorAddl";
    static constexpr const char* kOutdoor = "kRequestUserInfoTypeOutdoor";
    static constexpr const char* kRainGauge = "kRequestUserInfoScaleTypeRainGauge";
    static constexpr const char* kWindGauge = "kRequestUserInfoScaleTypeWindGauge";

    HistoryMeasures() = delete;

    // "Temperature", … for 0 to 10; none outside.
    static std::optional<std::string> typeName(int index);
    // "a", … for 0 to 10; none outside.
    static std::optional<std::string> rowKey(int index);

    // The kind's measure indexes in order; empty for an unknown kind.
    static std::vector<int> getScaleDataForType(const std::string& kind);
    static std::size_t getScaleDataCountForType(const std::string& kind);
    // The history group a kind's records go to; none for an unknown kind.
    static std::optional<std::string> groupForType(const std::string& kind);
    // The kind's type names joined by ",".
    static std::string typeTextForType(const std::string& kind);

    // A non-empty list whose first block holds a value list whose first row has exactly as many
    // values as the kind has measures.
    static bool checkResponseBody(const pf::Value& body, const std::string& kind);
    // The rows of every readable block, each block followed by a gap row one second after its
    // last; none for a body `checkResponseBody` refuses. Blocks without a whole "beg_time" and a
    // value list, with several rows but no positive "step_time", or whose times overflow are
    // skipped; a missing, null or non-numeric value becomes -9999.
    static std::optional<pf::Array> parseMeasures(const pf::Value& body, const std::string& kind);
    // Stores `value` in `row` under the row key of measure `index` (nothing outside 0 to 10).
    static void setValue(const pf::Value& value, int index, pf::Dictionary& row);
};

}  // namespace app
