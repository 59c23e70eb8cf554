// Feeds the input, line by line, to the reader of an answer's header lines, then reads the
// fields as the services do: by name in any case, and "Expires" as a mail-style date.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "VeltranoBaseFramework/data/extensions/RFC2822Date.h"
#include "platform/net/HTTPHeaderFields.h"
#include "platform/net/HTTPURLResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    pf::HTTPHeaderFields fields;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::size_t length = end == std::string_view::npos ? input.size() : end + 1;
        pf::addHeaderLine(fields, input.substr(0, length));
        input.remove_prefix(length);
    }
    for (const auto& [name, value] : fields) {
        if (name.empty() || value.find('\n') != std::string::npos) __builtin_trap();
    }
    const pf::HTTPURLResponse response("http://127.0.0.1/feed", 200, std::move(fields), pf::HTTPURLResponse::kUnknownLength);
    for (const char* name : {"expires", "Content-Type", "LOCATION", "Set-Cookie"}) (void)response.valueForHTTPHeaderField(name);
    if (const auto expires = response.valueForHTTPHeaderField("Expires")) (void)vbase::dateFromRFC2822(*expires);
    return 0;
}
