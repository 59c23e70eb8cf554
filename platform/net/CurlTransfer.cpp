/*
 * Turns one request into a configured libcurl handle, collects the answer and converts the outcome
 * into a response or an error. The constructor does the whole setup and leaves any failure in
 * setupError_. During the transfer libcurl calls the static callbacks with a pointer to this
 * object, which must therefore stay at its address while the handle is in use. finish() comes last
 * and moves the headers and body out. Plain http is allowed to loopback only, checked on the
 * address and again for each socket opened.
 */
#include "platform/net/CurlTransfer.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cmath>
#include <string>

#include <arpa/inet.h>
#include <strings.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace pf {

namespace {

// One redirect more ends the transfer with CURLE_TOO_MANY_REDIRECTS, which errorCodeFor() reports
// as kBadServerResponse.
constexpr long kMaximumRedirects = 10;
constexpr const char* kAllowedProtocols = "http,https";
// A transfer begun on https must not be led to plain http, where its request and the answer
// would travel readable and changeable by anyone on the way.
constexpr const char* kSecureRedirectProtocols = "https";

long milliseconds(double seconds) {
    // Written as a negation so that NaN also lands here.
    if (!(seconds > 0)) return 0;  // no limit
    // A tiny timeout such as 0.0002 s would round to 0, which libcurl takes as no limit; it
    // becomes 1 ms instead. 1.5 s gives 1500.
    return std::max(1L, std::lround(seconds * 1000.0));
}

bool isSafeHeaderText(std::string_view text) {
    // The explicit length 3 keeps the NUL in the search set; without it the view would end before
    // the NUL.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool isLoopbackAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        // An IPv4 address mapped into IPv6 sits in the last four bytes, so byte 12 is its first
        // part.
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    }
    return false;
}

// A host as the address names it: "localhost", or a loopback address written out. Any other name
// could stand for any machine.
bool isLoopbackHost(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    if (host == "localhost") return true;
    // libcurl returns an IPv6 host in brackets, which inet_pton does not accept: "[::1]" becomes
    // "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    sockaddr_in v4{};
    // inet_pton only parses written addresses and never looks up a name, so any other host falls
    // through to false.
    if (::inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
        // isLoopbackAddress() picks its branch by the family, which inet_pton does not fill in.
        v4.sin_family = AF_INET;
        return isLoopbackAddress(reinterpret_cast<const sockaddr*>(&v4));
    }
    sockaddr_in6 v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        return isLoopbackAddress(reinterpret_cast<const sockaddr*>(&v6));
    }
    return false;
}

// The address a transfer is on: the one it began with, or the one a redirect led it to.
std::string currentAddress(CURL* easy) {
    char* current = nullptr;
    // The string belongs to the handle, so it is copied on return and not freed.
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current) != CURLE_OK || !current) return {};
    return current;
}

bool isPlainHttp(CURL* easy) { return ::strncasecmp(currentAddress(easy).c_str(), "https://", 8) != 0; }

// A refused redirect from https to http is the transport security's refusal, not a scheme we
// cannot speak: it gets that code, and words that say what happened.
Error insecureRedirectError(const std::string& failingURL, const std::string& target) {
    // Starts from the usual error's user info, so that its other entries stay and only the
    // description changes.
    Dictionary info = URLError::error(URLError::kAppTransportSecurityRequiresSecureConnection, failingURL).userInfo();
    info[Error::kLocalizedDescriptionKey] =
        Value("A secure request was redirected to an insecure address (" + target + "); the redirect was not followed.");
    return Error(URLError::kDomain, URLError::kAppTransportSecurityRequiresSecureConnection, std::move(info));
}

}  // namespace

CurlTransfer::CurlTransfer(std::uint64_t taskIdentifier, const URLRequest& request,
                           const URLSessionConfiguration& configuration)
    : taskIdentifier_(taskIdentifier),
      url_(request.url()),
      maximumBodySize_(configuration.maximumBodySize()),
      requestBody_(request.httpBody()),
      easy_(curl_easy_init()) {
    // A step that knows the reason has already set setupError_; the general error fills in only
    // where none was recorded, for instance when an option was rejected.
    if (!easy_ || !configure(request, configuration)) {
        if (!setupError_) setupError_ = URLError::error(URLError::kUnknown, url_);
    }
}

// Parsed by libcurl without guessing a scheme: an address without one is no web address.
bool CurlTransfer::configureAddress() {
    address_.reset(curl_url());
    if (!address_) return false;
    char* scheme = nullptr;
    const bool parsed = curl_url_set(address_.get(), CURLUPART_URL, url_.c_str(), 0) == CURLUE_OK &&
                        curl_url_get(address_.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    // The scheme stays null when parsing fails, giving an empty name that the check below rejects.
    // It is copied because libcurl's string is freed next.
    const std::string name = scheme ? scheme : "";
    curl_free(scheme);
    if (!parsed || (name != "http" && name != "https")) {
        setupError_ = URLError::error(URLError::kUnsupportedURL, url_);
        return false;
    }
    secure_ = name == "https";
    // Refuses plain http to other machines before any connection is made; localhost and written
    // loopback addresses pass.
    if (!secure_) {
        char* host = nullptr;
        const bool loopback = curl_url_get(address_.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host &&
                              isLoopbackHost(host);
        curl_free(host);
        if (!loopback) {
            setupError_ = URLError::error(URLError::kAppTransportSecurityRequiresSecureConnection, url_);
            return false;
        }
    }
    // libcurl uses the very address object that was checked above instead of parsing the text
    // again. It does not copy the object, so address_ must outlive the transfer.
    return curl_easy_setopt(easy_.get(), CURLOPT_CURLU, address_.get()) == CURLE_OK;
}

bool CurlTransfer::configure(const URLRequest& request, const URLSessionConfiguration& configuration) {
    CURL* h = easy_.get();
    if (!configureAddress()) return false;
    // The request's own timeout wins over the configuration's. It covers the whole transfer,
    // redirects included.
    const double timeout = request.timeoutInterval().value_or(configuration.timeoutIntervalForRequest());
    // The chain stops at the first option libcurl rejects, and the constructor then reports a
    // general error. CURLOPT_MAXFILESIZE_LARGE catches a size the server announces, while onBody()
    // counts what really arrives. CURLOPT_NOSIGNAL keeps libcurl from using signals, which would
    // disturb other threads. CURLOPT_PRIVATE lets code that holds only the handle find this
    // object. libcurl keeps the pointers to errorText_ and to this object, not copies.
    bool ok = curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure_ ? kSecureRedirectProtocols : kAllowedProtocols) ==
                  CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaximumRedirects) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, milliseconds(timeout)) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maximumBodySize_)) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText_) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_WRITEDATA, this) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_HEADERDATA, this) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &CurlTransfer::onOpenSocket) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, this) == CURLE_OK &&
              curl_easy_setopt(h, CURLOPT_PRIVATE, this) == CURLE_OK;
    const std::filesystem::path& roots = configuration.trustedCertificatesFile();
    // Without a file of its own the transfer uses libcurl's default certificates.
    if (ok && !roots.empty()) ok = curl_easy_setopt(h, CURLOPT_CAINFO, roots.c_str()) == CURLE_OK;
    return ok && configureMethod(request) && configureHeaders(request, configuration);
}

bool CurlTransfer::configureMethod(const URLRequest& request) {
    CURL* h = easy_.get();
    const std::string& method = request.httpMethod();
    // A GET with a body does not stop here. It goes on as a custom method, because setting a body
    // makes libcurl send POST unless a method name overrides it.
    if (method == "GET" && requestBody_.empty()) return curl_easy_setopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    if (method != "POST" && curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str()) != CURLE_OK) return false;
    // A DELETE without a body is finished here; a PUT with 10 bytes goes on and sends them with
    // size 10.
    if (method != "POST" && requestBody_.empty()) return true;
    // libcurl reads the body from our copy, which lives as long as the handle.
    const char* body = requestBody_.empty() ? "" : reinterpret_cast<const char*>(requestBody_.data());
    // The size is given explicitly because the body may contain NUL bytes, at which libcurl would
    // otherwise stop measuring.
    return curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size())) == CURLE_OK &&
           curl_easy_setopt(h, CURLOPT_POSTFIELDS, body) == CURLE_OK;
}

bool CurlTransfer::configureHeaders(const URLRequest& request, const URLSessionConfiguration& configuration) {
    HTTPHeaderFields fields = configuration.httpAdditionalHeaders();
    // The request's fields replace the configuration's where both set the same one.
    for (const auto& [name, value] : request.allHTTPHeaderFields()) fields.insert_or_assign(name, value);

    const auto policy = request.cachePolicy().value_or(configuration.requestCachePolicy());
    // Here and below try_emplace adds a default only when the caller has not set that field.
    if (policy == URLRequestCachePolicy::ReloadIgnoringLocalCacheData) fields.try_emplace("Cache-Control", "no-cache");
    if (!requestBody_.empty() || request.httpMethod() == "POST") fields.try_emplace("Content-Type", URLRequest::kFormContentType);

    for (const auto& [name, value] : fields) {
        // A line break would start a header of the sender's choosing; a NUL would cut the line.
        if (!isSafeHeaderText(name) || !isSafeHeaderText(value)) {
            setupError_ = URLError::error(URLError::kUnknown, url_);
            Dictionary info = setupError_.userInfo();
            // The name is quoted only when the value is at fault; a name that itself holds such a
            // character is left out of the text.
            info["NSDebugDescription"] = Value("header field " + std::string(isSafeHeaderText(name) ? name : "") +
                                               " holds a line break or NUL");
            setupError_ = Error(URLError::kDomain, URLError::kUnknown, std::move(info));
            return false;
        }
        if (!appendLine(headerList_, name + ": " + value)) return false;
    }
    // Bodies go out at once; waiting for "100 Continue" only costs a round trip.
    if (!appendLine(headerList_, "Expect:")) return false;
    // libcurl keeps the pointer without copying the list, so headerList_ must live until the
    // transfer ends. The bare "Expect:" line in it removes the header libcurl would add by itself.
    return curl_easy_setopt(easy_.get(), CURLOPT_HTTPHEADER, headerList_.get()) == CURLE_OK;
}

std::size_t CurlTransfer::onBody(char* bytes, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    const std::size_t length = size * count;
    // With a limit of 100 and 80 bytes held, a piece of 20 still fits but one of 30 is refused
    // whole. Returning less than was offered makes libcurl end with CURLE_WRITE_ERROR, and the
    // flag tells errorCodeFor() why.
    if (transfer->body_.size() + length > transfer->maximumBodySize_) {
        transfer->bodyTooLarge_ = true;
        return 0;  // aborts the transfer
    }
    transfer->body_.insert(transfer->body_.end(), bytes, bytes + length);
    return length;
}

std::size_t CurlTransfer::onHeader(char* bytes, std::size_t size, std::size_t count, void* self) {
    const std::size_t length = size * count;
    // libcurl hands over one line at a time without a closing NUL, hence the view with a length.
    addHeaderLine(static_cast<CurlTransfer*>(self)->responseHeaders_, std::string_view(bytes, length));
    return length;
}

curl_socket_t CurlTransfer::onOpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
    auto* transfer = static_cast<CurlTransfer*>(self);
    // By now the name is resolved, so this checks the real address: a localhost that resolves to
    // another machine is refused, and so is a redirect that opens a connection to one over plain
    // http. finish() turns the flag into the error.
    if (!isLoopbackAddress(&address->addr) && isPlainHttp(transfer->easy_.get())) {
        transfer->insecureRefused_ = true;
        return CURL_SOCKET_BAD;
    }
    // SOCK_CLOEXEC keeps programs started by this process from inheriting the connection.
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

URLTransferResult CurlTransfer::finish(CURLcode code) {
    URLTransferResult result;
    // The flag counts only if the transfer failed. After one refused address libcurl may try
    // another of the same host and succeed.
    if (code != CURLE_OK && insecureRefused_) {
        result.error = URLError::error(URLError::kAppTransportSecurityRequiresSecureConnection, url_);
        return result;
    }
    // A secure transfer may be redirected to https only, so a redirect to http ends with this
    // code. Other schemes fall through to the general mapping and become kUnsupportedURL.
    if (code == CURLE_UNSUPPORTED_PROTOCOL && secure_) {
        const std::string target = currentAddress(easy_.get());
        if (::strncasecmp(target.c_str(), "http://", 7) == 0) {
            result.error = insecureRedirectError(url_, target);
            return result;
        }
    }
    if (code != CURLE_OK) {
        long osErrno = 0;
        curl_easy_getinfo(easy_.get(), CURLINFO_OS_ERRNO, &osErrno);
        const URLError::Code ours = errorCodeFor(code, osErrno, bodyTooLarge_);
        Dictionary info = URLError::error(ours, url_).userInfo();
        // libcurl's own words, for the log of whoever handles the failure.
        if (errorText_[0] != '\0') info["NSDebugDescription"] = Value(std::string(errorText_));
        result.error = Error(URLError::kDomain, ours, std::move(info));
        return result;
    }
    long status = 0;
    char* effectiveURL = nullptr;
    // Stays negative when the server announced no length, and is then passed on as kUnknownLength.
    curl_off_t length = -1;
    curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &effectiveURL);
    curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // HTTP status codes begin at 100; a smaller value such as 0 means that no HTTP answer came
    // although libcurl reported success.
    if (status < 100) {
        result.error = URLError::error(URLError::kBadServerResponse, url_);
        return result;
    }
    // After redirects the response carries the last address, not the one asked for.
    result.response = HTTPURLResponse(effectiveURL ? effectiveURL : url_, static_cast<int>(status),
                                      std::move(responseHeaders_), length < 0 ? HTTPURLResponse::kUnknownLength : length);
    result.data = std::move(body_);
    return result;
}

URLError::Code CurlTransfer::errorCodeFor(CURLcode code, long osErrno, bool bodyTooLarge) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return URLError::kUnsupportedURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return URLError::kCannotFindHost;
    case CURLE_COULDNT_CONNECT:
        // These system errors mean there is no way to the network or host. Others, such as a
        // refused connection, are reported as the host not accepting one.
        if (osErrno == ENETUNREACH || osErrno == EHOSTUNREACH || osErrno == ENETDOWN)
            return URLError::kNotConnectedToInternet;
        return URLError::kCannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT:
        return URLError::kTimedOut;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return URLError::kNetworkConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return URLError::kBadServerResponse;
    // Comes from the announced size; a body that outgrows the limit unannounced arrives as
    // CURLE_WRITE_ERROR below and gets the same code through the flag.
    case CURLE_FILESIZE_EXCEEDED:
        return URLError::kDataLengthExceedsMaximum;
    case CURLE_WRITE_ERROR:
        return bodyTooLarge ? URLError::kDataLengthExceedsMaximum : URLError::kUnknown;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return URLError::kSecureConnectionFailed;
    case CURLE_ABORTED_BY_CALLBACK:
        return URLError::kCancelled;
    default:
        return URLError::kUnknown;
    }
}

}  // namespace pf
