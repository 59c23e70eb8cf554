/*
 * Turns a station API answer into flat, timestamped rows, and supplies the measure lists behind
 * both the request and the parse. One table numbers the measures; a second gives each request kind
 * an ordered list of those numbers and a history group. typeTextForType joins that list into
 * request text, and parseMeasures uses the same list to choose the row key for each value. The
 * body's shape is checked first, then blocks are expanded one by one, so an unreadable block does
 * not cost the others.
 */
#include "Veltrano/station/history/HistoryMeasures.h"

#include <array>
#include <cmath>
#include <limits>

namespace app {

namespace {

struct Measure {
    const char* typeName;
    const char* rowKey;
};

// A measure's index is its position here, and kinds() refers to it by number, so inserting or
// reordering entries changes what those numbers mean. Indexes 7 and 8 share a type name but keep
// their values under different row keys.
constexpr std::array<Measure, HistoryMeasures::kMeasureCount> kMeasures{{
    {"Temperature", "a"},
    {"Humidity", "b"},
    {"Pressure", "e"},
    {"CO2", "h"},
    {"min_temp", "k"},
    {"max_temp", "l"},
    {"Noise", "S"},
    {"sum_rain", "sum_rain_24"},
    {"sum_rain", "sum_rain_1"},
    {"WindStrength", "WindStrength"},
    {"GustStrength", "GustStrength"},
}};

struct Kind {
    const char* name;
    // Order matters: value j of an answer row is stored under measures[j], and the type names are
    // joined in this order too.
    std::vector<int> measures;
    const char* group;
};

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> table{
        {HistoryMeasures::kIndoorBase, {0, 1, 2, 3, 6}, "indoor"},
        {HistoryMeasures::kIndoorAddl, {0, 1, 3}, "indoor"},
        {HistoryMeasures::kOutdoor, {0, 1}, "outdoor"},
        {HistoryMeasures::kRainGauge, {8}, "rainGauge"},
        {HistoryMeasures::kWindGauge, {9, 10}, "windGauge"},
    };
    return table;
}

const Kind* kindNamed(const std::string& name) {
    for (const Kind& kind : kinds()) {
        if (name == kind.name) return &kind;
    }
    return nullptr;
}

// A whole number of seconds, as an integer or an integral real within 64 bits.
std::optional<std::int64_t> wholeSeconds(const pf::Value& value) {
    if (const auto integer = value.integerValue()) return integer;
    const auto real = value.realValue();
    // Below 9.2e18 the cast fits, as the 64-bit limit is about 9.22e18. So 300.0 gives 300, while
    // 300.5, infinity and NaN give none.
    if (!real || !std::isfinite(*real) || std::trunc(*real) != *real || std::fabs(*real) >= 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(*real);
}

pf::Value measureValue(const pf::Value& values, std::size_t position) {
    const pf::Array* list = values.array();
    if (!list || position >= list->size() || !(*list)[position].isNumber()) return pf::Value(HistoryMeasures::kMissingValue);
    return (*list)[position];
}

// The rows of one block, or none for a block that cannot be read.
std::optional<pf::Array> blockRows(const pf::Value& block, const std::vector<int>& measures) {
    const auto begin = wholeSeconds(block["beg_time"]);
    const pf::Array* values = block["value"].array();
    if (!begin || !values) return std::nullopt;
    const auto step = wholeSeconds(block["step_time"]);
    // A single row needs no step. With several, this check is what allows *step to be read in the
    // loop: beg_time 1000 and step_time 300 give rows at 1000, 1300 and 1600.
    if (values->size() > 1 && !(step && *step > 0)) return std::nullopt;
    pf::Array rows;
    rows.reserve(values->size());
    for (std::size_t i = 0; i < values->size(); ++i) {
        std::int64_t offset = 0;
        std::int64_t timestamp = 0;
        if (i > 0 && __builtin_mul_overflow(static_cast<std::int64_t>(i), *step, &offset)) return std::nullopt;
        if (__builtin_add_overflow(*begin, offset, &timestamp)) return std::nullopt;
        pf::Dictionary row;
        for (std::size_t j = 0; j < measures.size(); ++j) HistoryMeasures::setValue(measureValue((*values)[i], j), measures[j], row);
        row[HistoryMeasures::kTimestampKey] = pf::Value(timestamp);
        rows.emplace_back(std::move(row));
    }
    return rows;
}

}  // namespace

std::optional<std::string> HistoryMeasures::typeName(int index) {
    if (index < 0 || index >= kMeasureCount) return std::nullopt;
    return kMeasures[static_cast<std::size_t>(index)].typeName;
}

std::optional<std::string> HistoryMeasures::rowKey(int index) {
    if (index < 0 || index >= kMeasureCount) return std::nullopt;
    return kMeasures[static_cast<std::size_t>(index)].rowKey;
}

std::vector<int> HistoryMeasures::getScaleDataForType(const std::string& kind) {
    const Kind* found = kindNamed(kind);
    return found ? found->measures : std::vector<int>{};
}

std::size_t HistoryMeasures::getScaleDataCountForType(const std::string& kind) { return getScaleDataForType(kind).size(); }

std::optional<std::string> HistoryMeasures::groupForType(const std::string& kind) {
    const Kind* found = kindNamed(kind);
    if (!found) return std::nullopt;
    return found->group;
}

std::string HistoryMeasures::typeTextForType(const std::string& kind) {
    std::string text;
    for (const int index : getScaleDataForType(kind)) {
        if (!text.empty()) text += ',';
        // typeName has a value here because kinds() holds only indexes 0 to 10. The wind gauge,
        // with 9 and 10, gives "WindStrength,GustStrength".
        text += *typeName(index);
    }
    return text;
}

bool HistoryMeasures::checkResponseBody(const pf::Value& body, const std::string& kind) {
    const std::size_t count = getScaleDataCountForType(kind);
    const pf::Array* blocks = body.array();
    if (count == 0 || !blocks || blocks->empty() || !blocks->front().dictionary()) return false;
    const pf::Array* values = blocks->front()["value"].array();
    if (!values || values->empty()) return false;
    const pf::Array* first = values->front().array();
    // Only the first row's width is tested. In later rows measureValue fills absent values with
    // -9999, and surplus ones are not read.
    return first && first->size() == count;
}

std::optional<pf::Array> HistoryMeasures::parseMeasures(const pf::Value& body, const std::string& kind) {
    if (!checkResponseBody(body, kind)) return std::nullopt;
    const std::vector<int> measures = getScaleDataForType(kind);
    pf::Array rows;
    for (const pf::Value& block : *body.array()) {
        auto read = blockRows(block, measures);
        if (!read || read->empty()) continue;
        // Read before the rows are moved out, since moved-from dictionaries have no dependable
        // content. blockRows writes the timestamp as an integer, so it has a value.
        const std::int64_t last = *(*read).back()[kTimestampKey].integerValue();
        rows.insert(rows.end(), std::make_move_iterator(read->begin()), std::make_move_iterator(read->end()));
        if (last == std::numeric_limits<std::int64_t>::max()) continue;
        // The gap row has a timestamp but no measure keys: after a last row at 1600 it stands at
        // 1601. The check above omits it when adding 1 would overflow.
        rows.emplace_back(pf::Dictionary{{kTimestampKey, pf::Value(last + 1)}});
    }
    return rows;
}

void HistoryMeasures::setValue(const pf::Value& value, int index, pf::Dictionary& row) {
    const auto key = rowKey(index);
    if (!key) return;
    row[*key] = value.isNull() ? pf::Value(kMissingValue) : value;
}

}  // namespace app
