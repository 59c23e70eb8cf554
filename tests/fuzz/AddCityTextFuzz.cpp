// Feeds arbitrary bytes, as typed into the add-city search field, through its text rules.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Veltrano/favourites/search/AddCityText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    const std::string trimmed = app::AddCityText::trimmed(typed);
    if (trimmed.size() > typed.size()) __builtin_trap();
    if (app::AddCityText::characterCount(trimmed) > trimmed.size()) __builtin_trap();
    const std::string lower = app::AddCityText::lowercased(typed);
    (void)app::AddCityText::command(lower);
    return 0;
}
