// Feeds any bytes as a web page to the title reader: it must answer, never crash, and what it
// answers holds no line breaks.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ui/web/HTMLDocumentTitle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    if (const auto title = pf::ui::htmlDocumentTitle(page)) {
        if (title->find('\n') != std::string::npos) __builtin_trap();
    }
    return 0;
}
