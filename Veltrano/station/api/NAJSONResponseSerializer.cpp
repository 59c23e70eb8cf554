/*
 * Adds the raw answer text to the errors of the base JSON serializer, so that a station code can
 * be read from it later. Successful answers pass through as the base class made them.
 */
#include "Veltrano/station/api/NAJSONResponseSerializer.h"

#include <string_view>

namespace app {

namespace {

bool isUTF8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence, and 0 marks a byte that cannot start
        // one. For E2 82 AC the length is 3 and both following bytes have the top bits 10, so it
        // passes; E2 82 alone runs past the end and fails.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

std::shared_ptr<NAJSONResponseSerializer> NAJSONResponseSerializer::serializer() {
    return std::make_shared<NAJSONResponseSerializer>();
}

std::shared_ptr<NAJSONResponseSerializer> NAJSONResponseSerializer::serializerWithReadingOptions(
    pf::JSON::ReadOptions options) {
    return std::make_shared<NAJSONResponseSerializer>(options);
}

std::optional<pf::Value> NAJSONResponseSerializer::responseObjectForResponse(const pf::HTTPURLResponse& response,
                                                                             const pf::Data& data,
                                                                             pf::Error* error) const {
    pf::Error base;
    auto object = JSONResponseSerializer::responseObjectForResponse(response, data, &base);
    // On success the caller's error is left untouched.
    if (!base) return object;
    pf::Dictionary info = base.userInfo();
    // A bad status without any answer text keeps its status code alone; an oversized answer is
    // not read at all.
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    if (!data.empty() && base.code() != kResponseTooLarge && isUTF8(text)) info[kResponseBodyKey] = pf::Value(text);
    // Domain and code stay as the base set them, because NAErrorCode falls back on them when no
    // text was kept.
    if (error) *error = pf::Error(base.domain(), base.code(), std::move(info));
    return object;
}

}  // namespace app
