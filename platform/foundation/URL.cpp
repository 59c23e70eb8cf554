/*
 * Splits URL text into components, puts them together again, resolves references against a base
 * and converts between raw and percent-encoded text. Parsing first checks the characters of the
 * whole text, then cuts off scheme, fragment, query and authority in that order, and what remains
 * is the path. Components stay encoded as written; decoding happens when query items or a file
 * path are asked for. Resolving parses the reference, combines it with the base and removes dot
 * segments from the paths it takes over or merges.
 */
#include "platform/foundation/URL.h"

#include <algorithm>
#include <charconv>

namespace pf {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Plain ASCII ranges: the locale has no influence and bytes of multi-byte UTF-8 characters do not
// match.
bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSchemeCharacter(char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; }

// "%" is missing here because isWellFormed handles it, with its two digits, before asking.
bool isAllowedCharacter(char c) {
    return isUnreserved(c) || std::string_view(":/?#[]@!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Call it only after isHex: whatever is not a digit or upper-case letter is computed as a
// lower-case one.
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return c - 'a' + 10;
}

// Every character may stand in a URL, a "%" only before two hexadecimal digits, "#" only once.
bool isWellFormed(std::string_view text) {
    bool seenHash = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
            i += 2;
            continue;
        }
        if (c == '#') {
            if (seenHash) return false;
            seenHash = true;
        }
        if (!isAllowedCharacter(c)) return false;
    }
    return true;
}

// A scheme is a letter and scheme characters before the first ":" that precedes any "/?#".
std::size_t schemeLength(std::string_view text) {
    if (text.empty() || !isAlpha(text[0])) return 0;
    std::size_t i = 1;
    while (i < text.size() && isSchemeCharacter(text[i])) ++i;
    // "a/b:c" has no scheme, as the "/" ends the scan before the colon. "localhost:80" has the
    // scheme "localhost" and the path "80".
    return (i < text.size() && text[i] == ':') ? i : 0;
}

std::optional<int> parsePort(std::string_view digits) {
    int port = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // The end check refuses trailing text such as "80x"; a number too large for int fails through
    // ec.
    if (ec != std::errc() || end != digits.data() + digits.size() || port < 0 || port > 65535)
        return std::nullopt;
    return port;
}

// Brackets only around an IP literal.
bool isValidHost(std::string_view host) {
    if (!host.starts_with('[')) return host.find_first_of("[]") == std::string_view::npos;
    return host.size() >= 2 && host.back() == ']' &&
           host.substr(1, host.size() - 2).find_first_of("[]") == std::string_view::npos;
}

// "/a/b" becomes "/a"; output without a slash becomes empty, so surplus ".." steps stop at the
// root.
void removeLastSegment(std::string& output) {
    std::size_t slash = output.rfind('/');
    output.erase(slash == std::string::npos ? 0 : slash);
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view path) {
    // Each pass shortens input, so the loop ends. For "/a/b/../c", "/a" and "/b" move to output,
    // "/../c" turns into "/c" and drops "/b", and the result is "/a/c".
    std::string input(path);
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.erase(0, 3);
        } else if (input.starts_with("./")) {
            input.erase(0, 2);
        } else if (input.starts_with("/./")) {
            input.replace(0, 3, "/");
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            input.replace(0, 4, "/");
            removeLastSegment(output);
        } else if (input == "/..") {
            input = "/";
            removeLastSegment(output);
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            // A segment moves together with its leading slash, so the search starts behind that
            // slash. Without a further slash, next is npos and the whole rest moves.
            std::size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            output.append(input, 0, next);
            input.erase(0, next);
        }
    }
    return output;
}

}  // namespace

std::optional<URL> URL::parse(std::string_view text) {
    if (!isWellFormed(text)) return std::nullopt;
    URL url;
    if (std::size_t n = schemeLength(text)) {
        url.scheme_ = text.substr(0, n);
        text.remove_prefix(n + 1);
    }
    // The fragment goes before the query, since it may itself hold a "?": "a#b?c" has the fragment
    // "b?c" and no query.
    if (std::size_t hash = text.find('#'); hash != std::string_view::npos) {
        url.fragment_ = std::string(text.substr(hash + 1));
        text = text.substr(0, hash);
    }
    if (std::size_t question = text.find('?'); question != std::string_view::npos) {
        url.query_ = std::string(text.substr(question + 1));
        text = text.substr(0, question);
    }
    // Query and fragment are already gone, so a "/" inside them cannot be taken for the end of the
    // authority.
    if (text.starts_with("//")) {
        url.hasAuthority_ = true;
        text.remove_prefix(2);
        std::size_t slash = text.find('/');
        std::string_view authority = text.substr(0, slash);
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
        // The last "@" ends the user info; this must come before the port search, because user
        // info may hold a ":" as in "user:pw@host:80".
        if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            url.userInfo_ = authority.substr(0, at);
            authority.remove_prefix(at + 1);
        }
        std::size_t hostEnd = 0;
        // The colons of an IPv6 literal belong to the host, so the port is looked for only behind
        // the "]".
        if (authority.starts_with('[')) {
            hostEnd = authority.find(']');
            if (hostEnd == std::string_view::npos) return std::nullopt;
            ++hostEnd;
        } else {
            // Without a colon, find gives npos, the largest value, and min picks the full length.
            hostEnd = std::min(authority.find(':'), authority.size());
        }
        url.host_ = authority.substr(0, hostEnd);
        std::string_view rest = authority.substr(hostEnd);
        if (!isValidHost(url.host_) || url.userInfo_.find_first_of("[]") != std::string::npos) return std::nullopt;
        if (!rest.empty()) {
            if (rest[0] != ':') return std::nullopt;
            rest.remove_prefix(1);
            // A colon with nothing behind it is accepted and leaves the port unset, so "//host:"
            // is written back as "//host".
            if (!rest.empty()) {
                url.port_ = parsePort(rest);
                if (!url.port_) return std::nullopt;
            }
        }
    }
    // Only the path is left to check here; brackets in a query or fragment are accepted.
    if (text.find_first_of("[]") != std::string_view::npos) return std::nullopt;
    url.path_ = text;
    return url;
}

URL URL::fileURL(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::path absolute = path.is_absolute() ? path : std::filesystem::absolute(path, ignored);
    URL url;
    url.scheme_ = "file";
    url.hasAuthority_ = true;
    // Slashes stay as separators and every other reserved byte is encoded, so a "?" or "#" in a
    // file name cannot start a query or fragment. Going byte by byte is enough, as the encoding
    // works on bytes.
    for (char c : absolute.generic_string()) {
        if (c == '/') {
            url.path_ += c;
        } else {
            url.path_ += percentEncode(std::string_view(&c, 1));
        }
    }
    return url;
}

std::filesystem::path URL::filePath() const { return percentDecode(path_); }

// Equality of URLs compares this text, so a change to the output also changes which URLs count as
// equal.
std::string URL::absoluteString() const {
    std::string text;
    if (!scheme_.empty()) text.append(scheme_).append(":");
    if (hasAuthority_) {
        text.append("//");
        if (!userInfo_.empty()) text.append(userInfo_).append("@");
        text.append(host_);
        if (port_) text.append(":").append(std::to_string(*port_));
    } else if (path_.starts_with("//")) {
        // Such a path (left by resolving "..//x") would read back as a host; "/." keeps it a path.
        text.append("/.");
    }
    text.append(path_);
    // A present but empty query still writes its "?", which keeps "/a?" distinct from "/a".
    if (query_) text.append("?").append(*query_);
    if (fragment_) text.append("#").append(*fragment_);
    return text;
}

std::optional<URL> URL::resolve(std::string_view reference) const {
    if (scheme_.empty()) return std::nullopt;
    std::optional<URL> parsed = parse(reference);
    if (!parsed) return std::nullopt;
    const URL& r = *parsed;
    if (!r.scheme_.empty()) {
        URL target = r;
        target.path_ = removeDotSegments(r.path_);
        return target;
    }
    URL target = *this;
    // The base's fragment is never inherited, even when the reference has none.
    target.fragment_ = r.fragment_;
    if (r.hasAuthority_) {
        target.userInfo_ = r.userInfo_;
        target.host_ = r.host_;
        target.port_ = r.port_;
        target.path_ = removeDotSegments(r.path_);
        target.query_ = r.query_;
        return target;
    }
    if (r.path_.empty()) {
        if (r.query_) target.query_ = r.query_;
        return target;
    }
    target.query_ = r.query_;
    if (r.path_.starts_with('/')) {
        target.path_ = removeDotSegments(r.path_);
        return target;
    }
    std::string merged;
    if (hasAuthority_ && path_.empty()) {
        merged = "/" + r.path_;
    } else {
        // The reference replaces what follows the base's last slash: "../c" on "/a/b" merges to
        // "/a/../c", which reduces to "/c".
        std::size_t slash = path_.rfind('/');
        merged = (slash == std::string::npos ? std::string() : path_.substr(0, slash + 1)) + r.path_;
    }
    target.path_ = removeDotSegments(merged);
    return target;
}

// Splitting comes before decoding, so an encoded "%26" or "%3D" stays inside its item.
// "a=1&&b=2=3&c" gives a with "1", b with "2=3" and c with an empty value.
std::vector<URL::QueryItem> URL::queryItems() const {
    std::vector<QueryItem> items;
    if (!query_) return items;
    std::string_view rest = *query_;
    while (!rest.empty()) {
        std::size_t amp = rest.find('&');
        std::string_view item = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (item.empty()) continue;
        std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            items.push_back({percentDecode(item), ""});
        } else {
            items.push_back({percentDecode(item.substr(0, equals)), percentDecode(item.substr(equals + 1))});
        }
    }
    return items;
}

URL URL::withQueryItems(const std::vector<std::pair<std::string, std::string>>& items) const {
    URL copy = *this;
    // No items means no query at all, so no lone "?" is left behind.
    copy.query_ = items.empty() ? std::nullopt : std::optional<std::string>(queryString(items));
    return copy;
}

namespace {

template <class Keep>
std::string encodeKeeping(std::string_view text, Keep keep) {
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        if (keep(c)) {
            encoded += c;
            continue;
        }
        // A plain char may be negative, which would spoil the shift and the table index. "é" in
        // UTF-8 is the bytes C3 A9 and becomes "%C3%A9".
        auto byte = static_cast<unsigned char>(c);
        encoded += '%';
        encoded += kHexDigits[byte >> 4];
        encoded += kHexDigits[byte & 0x0F];
    }
    return encoded;
}

// "&", "=", "+" and "#" are left out, so a name or value cannot split its item or end the query.
bool isQueryValueCharacter(char c) {
    return isUnreserved(c) || c == ',' || c == ':' || c == '/' || c == '(' || c == ')';
}

// Meant for a whole query: "&" and "=" pass unchanged, so a value containing them would be read as
// several items.
bool isQueryAllowedCharacter(char c) {
    return isUnreserved(c) || std::string_view("!$&'()*+,;=:@/?").find(c) != std::string_view::npos;
}

}  // namespace

std::string URL::percentEncodeQueryAllowed(std::string_view text) { return encodeKeeping(text, isQueryAllowedCharacter); }

std::string URL::percentEncode(std::string_view text) { return encodeKeeping(text, isUnreserved); }

std::string URL::percentEncodeQueryValue(std::string_view text) { return encodeKeeping(text, isQueryValueCharacter); }

std::string URL::queryValueString(const std::vector<std::pair<std::string, std::string>>& items) {
    std::string query;
    for (const auto& [name, value] : items) {
        // Each item adds at least its "=", so query is empty only before the first one, even when
        // names are empty.
        if (!query.empty()) query += '&';
        query.append(percentEncodeQueryValue(name)).append("=").append(percentEncodeQueryValue(value));
    }
    return query;
}

std::string URL::percentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Decodes in a single pass: "%2541" gives "%41", not "A", so decoding twice would change
        // the text.
        if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
            continue;
        }
        decoded += text[i];
    }
    return decoded;
}

// Stricter than queryValueString: "a/b" becomes "a%2Fb" here but keeps its slash there.
std::string URL::queryString(const std::vector<std::pair<std::string, std::string>>& items) {
    std::string query;
    for (const auto& [name, value] : items) {
        if (!query.empty()) query += '&';
        query.append(percentEncode(name)).append("=").append(percentEncode(value));
    }
    return query;
}

}  // namespace pf
