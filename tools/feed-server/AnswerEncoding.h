#pragma once

#include <httplib.h>

#include <string>
#include <string_view>

namespace tools {

// The feed server's text answers (XML, JSON, plain text) sent as the client asks for them: gzip
// at zlib's fastest level when its Accept-Encoding takes gzip, as they are otherwise. The
// server library would compress every text answer itself, with its slowest brotli level and
// whatever the header's weights say; an encoded answer leaves it nothing to compress.
class AnswerEncoding {
public:
    static constexpr const char* kGzip = "gzip";

    AnswerEncoding() = delete;

    // `handler`, its answer then encoded for the request.
    static httplib::Server::Handler encoded(httplib::Server::Handler handler);
    // Encodes the answer's body for the request; bodies that are not text stay as they are.
    static void encode(const httplib::Request& req, httplib::Response& res);

    // Whether an Accept-Encoding header takes gzip: named, or covered by "*", with a weight
    // above zero. No header takes none.
    static bool acceptsGzip(std::string_view acceptEncoding);
    // Whether answers of the content type are text worth compressing.
    static bool isText(std::string_view contentType);
};

}  // namespace tools
