// Archived location intents, responses and placemarks, as the intents host hands them over.
#include <cstddef>
#include <cstdint>
#include <span>

#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntent.h"
#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntentResponse.h"
#include "platform/intents/PlacemarkObject.h"

// The same bytes go to three unarchiving calls in turn, each made whether or not the one before
// accepted them, and the error they share is not read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    pf::Error error;
    if (auto intent = widget::SearchLocationIntent::unarchived(bytes, &error)) {
        (void)intent->location();
        (void)intent->followmylocation();
        (void)intent->archived();
    }
    (void)widget::SearchLocationIntentResponse::unarchived(bytes, &error);
    // This call names its allowed classes itself, while the two above go through the static
    // unarchived() of their own type.
    const pf::KeyedUnarchiver::AllowedClasses placemarks = {pf::KeyedUnarchiver::allowedClass<pf::PlacemarkObject>()};
    (void)pf::KeyedUnarchiver::unarchivedObjectOfClasses(placemarks, bytes, &error);
    return 0;
}
