// Feeds arbitrary bytes to the picture-list reader and checks every picture's path components, as
// the player does before it touches the cache folder.
#include <cstddef>
#include <cstdint>

#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"
#include "VeltranoBaseFramework/maps/legacy/PictureFiles.h"
#include "VeltranoBaseFramework/maps/legacy/PictureParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vbase::PictureParser parser;
    const pf::Dictionary result = parser.checkPicturesWithData(pf::Data(data, data + size), 49);
    std::size_t seen = result.size();
    for (const auto& picture : parser.imageList()->images()) {
        seen += picture->description().size() + picture->URLForNetDownload().size();
        seen += vbase::PictureFiles::isPlainComponent(picture->area()) +
                vbase::PictureFiles::isPlainComponent(picture->imgtype()) +
                vbase::PictureFiles::isPlainComponent(picture->name());
    }
    // The fields are read for the sanitizers to watch; the sum itself is not needed.
    (void)seen;
    return 0;
}
