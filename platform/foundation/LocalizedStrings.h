#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {

// One string table in the classic text form: entries `"key" = "value";`, with /* */ and //
// comments between them and the escapes \" \\ \n \t \r \' and \UXXXX (a UTF-16 unit; pairs
// combine) inside the quotes. The bytes are UTF-8, or UTF-16 when a byte-order mark says so.
// A later duplicate key wins. A malformed table is refused as a whole.
class LocalizedStrings {
public:
    static constexpr const char* kErrorDomain = "LocalizedStringsErrorDomain";

    static std::optional<LocalizedStrings> parse(const Data& bytes, Error* error = nullptr);

    const std::string* find(std::string_view key) const;
    std::size_t size() const { return entries_.size(); }

private:
    std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace pf
