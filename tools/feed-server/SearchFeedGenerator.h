#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/feed-server/Gazetteer.h"

namespace tools {

// Makes the place-search answers (`SearchFeed.php`, XML) and the next-location answer
// (`NextLocationFeed.php`, JSON) from the gazetteer:
//
//   <search>
//     <cities nextOffset="20" previousOffset="-1">
//       <city id="18228265" city="18228265" country="49" name="Berlin" …/>…
//     </cities>
//     <pois/>
//   </search>
//
// `country` is the country's international dialling code, the number the application keys
// countries by; `provinceId` numbers a country's provinces in the gazetteer's order.
class SearchFeedGenerator {
public:
    static constexpr std::size_t kDefaultNameLimit = 20;
    static constexpr std::size_t kDefaultNearLimit = 10;

    SearchFeedGenerator() = delete;

    // Places whose name begins with `term`, whatever the case and accents ("koln" finds Köln),
    // the most populous first.
    static std::vector<const GazetteerPlace*> byName(std::string_view term);
    // Places by distance from the position, nearest first, at most `limit`.
    static std::vector<const GazetteerPlace*> near(double latitude, double longitude, std::size_t limit);
    // The place with the identifier, or none.
    static std::vector<const GazetteerPlace*> byID(std::int64_t uid);

    // The answer listing the first `limit` of `places`; `nextOffset` tells of more.
    static std::string document(const std::vector<const GazetteerPlace*>& places, std::size_t limit);
    // {"id": identifier of the nearest place}
    static std::string nextLocation(double latitude, double longitude);

    // The dialling code of an ISO country code; 0 for one it does not know.
    static int countryNumber(std::string_view countryCode);
};

}  // namespace tools
