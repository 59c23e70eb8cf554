#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

// An RFC 3986 URI reference, kept as the percent-encoded components it was written with.
// `parse` refuses text with characters a URL may not hold (blanks, controls, non-ASCII, a bare
// "%"), as the platform does; callers encode such text first with `percentEncode`.
class URL {
public:
    struct QueryItem {
        std::string name;   // percent-decoded
        std::string value;  // percent-decoded; empty when the item has no "="
        bool operator==(const QueryItem&) const = default;
    };

    static std::optional<URL> parse(std::string_view text);
    // "file://" and the absolute path, encoded.
    static URL fileURL(const std::filesystem::path& path);

    const std::string& scheme() const { return scheme_; }
    const std::string& host() const { return host_; }
    std::optional<int> port() const { return port_; }
    const std::string& path() const { return path_; }
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }
    bool isFileURL() const { return scheme_ == "file"; }
    // The decoded path of a file URL, for the file manager.
    std::filesystem::path filePath() const;

    std::string absoluteString() const;

    // Resolves a reference (absolute, "//host…", "/path", "a/b", "?q", "#f", "../x") against
    // this URL; none when this URL has no scheme or the reference does not parse.
    std::optional<URL> resolve(std::string_view reference) const;

    // The query split at "&" and the first "=" of each item; "+" stays "+".
    std::vector<QueryItem> queryItems() const;
    // A copy whose query is built from `items` in their order (encoded with `percentEncode`).
    URL withQueryItems(const std::vector<std::pair<std::string, std::string>>& items) const;

    // Keeps the RFC 3986 unreserved characters (A-Z a-z 0-9 - . _ ~), every other byte of the
    // UTF-8 text becomes "%" and two upper-case hexadecimal digits.
    static std::string percentEncode(std::string_view text);
    // For a query value: keeps the unreserved characters and the sub-delimiters a query may
    // hold as they are: "," ":" "/" "(" ")"; a blank becomes %20 and "+" %2B, since servers
    // read a bare "+" in a query as a blank.
    static std::string percentEncodeQueryValue(std::string_view text);
    // The platform's set of characters allowed in a query: the unreserved characters and
    // "!" "$" "&" "'" "(" ")" "*" "+" "," ";" "=" ":" "@" "/" "?" stay, every other byte is encoded.
    static std::string percentEncodeQueryAllowed(std::string_view text);
    // "name=value&…" with both sides encoded by percentEncodeQueryValue, in the given order.
    static std::string queryValueString(const std::vector<std::pair<std::string, std::string>>& items);
    // "%XX" becomes its byte; a "%" without two hexadecimal digits stays as it is.
    static std::string percentDecode(std::string_view text);
    // "name=value&…" with both sides percent-encoded, in the given order.
    static std::string queryString(const std::vector<std::pair<std::string, std::string>>& items);

    bool operator==(const URL& other) const { return absoluteString() == other.absoluteString(); }

private:
    std::string scheme_;
    bool hasAuthority_ = false;
    std::string userInfo_;
    std::string host_;
    std::optional<int> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

}  // namespace pf
