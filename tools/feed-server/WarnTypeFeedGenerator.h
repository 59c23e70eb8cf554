#pragma once

#include <string>
#include <string_view>

namespace tools {

// Makes the warn-type feed (`AlertInfoFeed.php`, XML): the title, extended title and
// description of every warning type of AlertFeedGenerator at levels 1 to 4, in German for a
// language "de" and in English for any other.
//
//   <WarnDescriptors language="…" locale="…">
//     <WarnDescriptor predictand_id="2" level="1" title="…" extendedTitle="…">description</WarnDescriptor>…
//   </WarnDescriptors>
class WarnTypeFeedGenerator {
public:
    WarnTypeFeedGenerator() = delete;

    static std::string document(std::string_view language, std::string_view locale);
};

}  // namespace tools
