#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParser.h"

namespace vbase {

class CitiesNode;
class LocationResult;

// The attributes of one element of a search answer, read the way the search server's numbers
// have always been read: an integer is the leading decimal integer of the text, a coordinate the
// leading floating-point number at single precision; absent or unreadable, either is 0.
class SearchFeedAttributes {
public:
    explicit SearchFeedAttributes(const pf::XMLParserDelegate::Attributes& attributes) : attributes_(attributes) {}

    std::optional<std::string> text(std::string_view name) const;
    std::int32_t integer(std::string_view name) const;
    float single(std::string_view name) const;

    // `nextOffset` and `previousOffset`, each only when the element has it.
    void readPaging(CitiesNode& node) const;
    // What every kind of place carries: `id` as its identifier, coordinates, `name`,
    // `country-name` and `timezone`.
    void readPlace(LocationResult& place) const;
    // `province-name`, or the empty text when the element has none.
    std::string provinceNameOrEmpty() const;

private:
    const pf::XMLParserDelegate::Attributes& attributes_;
};

// The places of a result dictionary's list, in order.
template <class Place>
pf::Array placeList(const std::vector<std::shared_ptr<Place>>& places) {
    return pf::Array(places.begin(), places.end());
}

}  // namespace vbase
