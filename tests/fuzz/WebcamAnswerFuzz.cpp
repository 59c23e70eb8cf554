// Feeds arbitrary bytes to the webcam list's answer reader and makes every address a webcam of
// the answer would be opened or fetched at.
#include <cstddef>
#include <cstdint>

#include "Veltrano/media/webcams/WebCamSettings.h"
#include "Veltrano/media/webcams/WebCamWCT.h"
#include "Veltrano/media/webcams/WebCamsTravel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const app::WebCamSettings settings{"https://api.cams.example", "https://img.cams.example",
                                              "https://www.cams.example", "key", "Cams"};
    const pf::Data body(data, data + size);
    const auto list = app::WebCamsTravel::parseAnswer(body, settings, {settings.imageHost, nullptr});
    if (!list) return 0;
    for (const auto& webcam : *list) {
        for (int type = 0; type < app::WebCamWCT::kSlots; ++type) (void)webcam->imageAddress(type);
        (void)webcam->url();
        (void)webcam->description();
        (void)webcam->getPreviewImage();
    }
    return 0;
}
