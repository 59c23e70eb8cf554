#include "tools/feed-server/AnswerEncoding.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace tools {

namespace {

std::string_view trimmedEncodingPart(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool sameEncodingName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The weight of one "name;q=0.5" entry: 1 without one, 0 for one that is no number.
double encodingWeight(std::string_view parameters) {
    while (!parameters.empty()) {
        const std::size_t semicolon = parameters.find(';');
        const std::string_view parameter = trimmedEncodingPart(parameters.substr(0, semicolon));
        parameters = semicolon == std::string_view::npos ? std::string_view() : parameters.substr(semicolon + 1);
        if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=') continue;
        const std::string value(trimmedEncodingPart(parameter.substr(2)));
        char* end = nullptr;
        const double weight = std::strtod(value.c_str(), &end);
        return end && *end == '\0' && !value.empty() ? weight : 0;
    }
    return 1;
}

// zlib's state scaled to the body: a window no larger than the body needs, and a hash and
// symbol buffer in step with it. The full-size state (a quarter megabyte) costs a small answer
// far more than compressing it, as each answer's thread takes that memory from the system and
// hands it back; a window that covers the whole body compresses it as well.
struct DeflateSizes {
    int windowBits;
    int memoryLevel;
};

DeflateSizes deflateSizesFor(std::size_t bodySize) {
    constexpr int kSmallestWindowBits = 9;  // the least a gzip stream of zlib takes
    constexpr int kLargestWindowBits = 15;
    int windowBits = kSmallestWindowBits;
    while (windowBits < kLargestWindowBits && (std::size_t{1} << windowBits) < bodySize) ++windowBits;
    return {windowBits, std::clamp(windowBits - 7, 1, 8)};
}

// The body as one gzip stream at zlib's fastest level; none when zlib fails.
std::optional<std::string> gzipFast(const std::string& body) {
    z_stream stream{};
    const DeflateSizes sizes = deflateSizesFor(body.size());
    // The window bits plus 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, sizes.windowBits + 16, sizes.memoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    std::string out(deflateBound(&stream, static_cast<uLong>(body.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace

bool AnswerEncoding::acceptsGzip(std::string_view acceptEncoding) {
    std::optional<double> named, anything;
    while (!acceptEncoding.empty()) {
        const std::size_t comma = acceptEncoding.find(',');
        const std::string_view entry = acceptEncoding.substr(0, comma);
        acceptEncoding = comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
        const std::size_t semicolon = entry.find(';');
        const std::string_view name = trimmedEncodingPart(entry.substr(0, semicolon));
        const double weight = semicolon == std::string_view::npos ? 1 : encodingWeight(entry.substr(semicolon + 1));
        if (sameEncodingName(name, kGzip) || sameEncodingName(name, "x-gzip")) named = weight;
        else if (name == "*") anything = weight;
    }
    return named.value_or(anything.value_or(0)) > 0;
}

bool AnswerEncoding::isText(std::string_view contentType) {
    const std::string_view type = trimmedEncodingPart(contentType.substr(0, contentType.find(';')));
    if (type == "text/event-stream") return false;
    return type.rfind("text/", 0) == 0 || type == "application/json" || type == "application/xml" ||
           type == "application/rss+xml" || type == "application/xhtml+xml" || type == "application/javascript" ||
           type == "image/svg+xml";
}

void AnswerEncoding::encode(const httplib::Request& req, httplib::Response& res) {
    if (res.body.empty() || !res.has_header("Content-Type")) return;
    const std::string type = res.get_header_value("Content-Type");
    if (!isText(type)) return;
    auto body = std::make_shared<std::string>(std::move(res.body));
    res.body.clear();
    if (acceptsGzip(req.get_header_value("Accept-Encoding"))) {
        if (auto compressed = gzipFast(*body)) {
            *body = std::move(*compressed);
            res.set_header("Content-Encoding", kGzip);
        }
    }
    res.set_header("Vary", "Accept-Encoding");
    // Handed over as a provider of known length, which the server library sends as it is.
    res.headers.erase("Content-Type");
    res.set_content_provider(
        body->size(), type,
        [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return sink.write(body->data() + offset, length);
        });
}

httplib::Server::Handler AnswerEncoding::encoded(httplib::Server::Handler handler) {
    return [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        handler(req, res);
        encode(req, res);
    };
}

}  // namespace tools
