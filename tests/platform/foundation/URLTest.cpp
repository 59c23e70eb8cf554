/*
 * Checks how pf::URL splits text into components, writes them back, resolves relative references
 * and handles percent escapes and queries. The larger tests run a table through one loop and
 * stream the input into each failure message, so a failing row names itself. Results are compared
 * mainly as text from absoluteString, which makes the exact spelling of a written URL part of what
 * is fixed here. The tests share no state and can run in any order.
 */
#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

namespace {

using pf::URL;

TEST(URLTest, ParsesComponentsAndWritesThemBack) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        std::optional<int> port;
        const char* path;
        std::optional<std::string> query;
        std::optional<std::string> fragment;
    };
    const Case cases[] = {
        {"https://user@example.com:8080/a/b?x=1&y=2#top", "https", "example.com", 8080, "/a/b", "x=1&y=2", "top"},
        {"http://127.0.0.1:5000/WeatherServiceFeed.php?uid=10382", "http", "127.0.0.1", 5000, "/WeatherServiceFeed.php",
         "uid=10382", std::nullopt},
        {"veltrano://?locationid=10382", "veltrano", "", std::nullopt, "", "locationid=10382", std::nullopt},
        {"http://[::1]:80/", "http", "[::1]", 80, "/", std::nullopt, std::nullopt},
        {"http://host:/x?", "http", "host", std::nullopt, "/x", "", std::nullopt},
        {"mailto:someone@example.com", "mailto", "", std::nullopt, "someone@example.com", std::nullopt, std::nullopt},
        {"tiles/3/4.png", "", "", std::nullopt, "tiles/3/4.png", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<URL> url = URL::parse(c.text);
        // An assertion rather than an expectation, because the lines below dereference the
        // optional.
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->scheme(), c.scheme) << c.text;
        EXPECT_EQ(url->host(), c.host) << c.text;
        EXPECT_EQ(url->port(), c.port) << c.text;
        EXPECT_EQ(url->path(), c.path) << c.text;
        EXPECT_EQ(url->query(), c.query) << c.text;
        EXPECT_EQ(url->fragment(), c.fragment) << c.text;
    }
    EXPECT_EQ(URL::parse("https://user@example.com:8080/a/b?x=1#top")->absoluteString(),
              "https://user@example.com:8080/a/b?x=1#top");
    // Writing back is not byte for byte: the colon of an empty port goes, but the "?" of an empty
    // query stays.
    EXPECT_EQ(URL::parse("http://host:/x?")->absoluteString(), "http://host/x?");
}

TEST(URLTest, RefusesTextThatIsNoURL) {
    // Each text breaks one rule: a space in the host, a port above 65535 or with a letter in it,
    // "%" without two hex digits after it, raw non-ASCII bytes, a second "#", an unclosed or
    // misplaced bracket, and a lone control character.
    for (const char* text : {"http://a b/", "http://host:99999/", "http://host:8x/", "http://h/%zz", "http://h/%4",
                             "http://h/\xc3\xa4", "http://h/a#b#c", "http://[::1/", "http://h/[x]", "\t"})
        EXPECT_FALSE(URL::parse(text)) << text;
}

TEST(URLTest, ResolvesReferencesAgainstABase) {
    // The reference resolution examples of RFC 3986, section 5.4.
    const URL base = *URL::parse("http://a/b/c/d;p?q");
    // With the base path /b/c/d;p, "g" replaces the last segment and drops the query, "?y" keeps
    // the path, and "#s" keeps both. Surplus ".." steps stop at the root, so "../../../g" gives
    // /g. In "g;x=1/../y" the ".." removes "g;x=1" as one whole segment.
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/../y", "http://a/b/c/y"},
    };
    for (const auto& [reference, expected] : cases) {
        std::optional<URL> resolved = base.resolve(reference);
        ASSERT_TRUE(resolved) << reference;
        EXPECT_EQ(resolved->absoluteString(), expected) << reference;
    }
    // The base has a host but an empty path, so a slash has to be put in; plain joining would give
    // "hostmap/config.plist".
    EXPECT_EQ(URL::parse("http://host")->resolve("map/config.plist")->absoluteString(), "http://host/map/config.plist");
    // A base without a scheme cannot make a reference absolute, so there is no result.
    EXPECT_FALSE(URL::parse("relative/path")->resolve("x"));
    EXPECT_FALSE(base.resolve("a b"));

    // Without a host, a path resolved to begin with "//" must not read back as one.
    const std::optional<URL> hostless = URL::parse("http:/a/b")->resolve("..//c:1/d");
    ASSERT_TRUE(hostless);
    // The reference replaces "b", giving /a/..//c:1/d; the ".." then takes "a" away and leaves
    // //c:1/d.
    EXPECT_EQ(hostless->path(), "//c:1/d");
    // Written straight after "http:", that path would read as host "c" with port 1. The "/." in
    // front prevents this and shows only in the text, not in path().
    EXPECT_EQ(hostless->absoluteString(), "http:/.//c:1/d");
    const std::optional<URL> again = URL::parse(hostless->absoluteString());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->host(), "");
    // Reading and writing once more must give the same text, without a second "/." piling up.
    EXPECT_EQ(again->absoluteString(), hostless->absoluteString());
}

TEST(URLTest, PercentEncodesAllButUnreservedCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c", "a%20b%26c"},
        {"\xc3\xa4", "%C3%A4"},
        {"x=1/2?#+", "x%3D1%2F2%3F%23%2B"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(URL::percentEncode(text), expected) << text;
        // Decodes the expected text, not the encoder's output, so an error made alike in both
        // directions still shows.
        EXPECT_EQ(URL::percentDecode(expected), text) << expected;
    }
    EXPECT_EQ(URL::percentDecode("100%"), "100%");
}

TEST(URLTest, BuildsAndReadsQueriesInOrder) {
    const URL base = *URL::parse("http://127.0.0.1:8080/AlertInfoFeed.php");
    // The "&" inside the last value must become %26, or reading the query back would split that
    // item in two.
    URL url = base.withQueryItems({{"locale", "de_DE"}, {"city", "Bad Tölz"}, {"a", "b&c"}});
    EXPECT_EQ(url.absoluteString(), "http://127.0.0.1:8080/AlertInfoFeed.php?locale=de_DE&city=Bad%20T%C3%B6lz&a=b%26c");

    // The empty item between "&&" is skipped, "flag" without "=" gets an empty value, and "+"
    // stays a plus instead of turning into a space. Only the "=" that ends the name separates; the
    // escaped ones come back as part of the value.
    const std::vector<URL::QueryItem> expected = {{"location", "eyJ9=="}, {"flag", ""}, {"plus", "a+b"}};
    EXPECT_EQ(URL::parse("veltrano://?location=eyJ9%3D%3D&&flag&plus=a+b")->queryItems(), expected);
    EXPECT_TRUE(base.queryItems().empty());
}

TEST(URLTest, FileURLsCarryTheirPath) {
    URL url = URL::fileURL("/tmp/sand box/AlertConfig.plist");
    EXPECT_TRUE(url.isFileURL());
    // The empty host accounts for the three slashes. The space is escaped in the text only, and
    // filePath gives it back.
    EXPECT_EQ(url.absoluteString(), "file:///tmp/sand%20box/AlertConfig.plist");
    EXPECT_EQ(URL::parse(url.absoluteString())->filePath(), "/tmp/sand box/AlertConfig.plist");
}

}  // namespace

namespace {

// Commas, colons and slashes stay readable in a value, but "&", "=" and "#" would end it and are
// escaped. So is "+", which form decoding would turn into a space: Etc/GMT+5 must become
// Etc/GMT%2B5.
TEST(URLTest, QueryValueEncodingKeepsTheSubDelimitersAQueryAllows) {
    struct Case {
        const char* value;
        const char* encoded;
    };
    const Case cases[] = {
        {"13.5403,52.4311", "13.5403,52.4311"},
        {"America/Chicago", "America/Chicago"},
        {"2020-10-11T22:00:00Z", "2020-10-11T22:00:00Z"},
        {"Etc/GMT+5", "Etc/GMT%2B5"},
        {"a b", "a%20b"},
        {"(x)~_-.", "(x)~_-."},
        {"a&b=c#d?", "a%26b%3Dc%23d%3F"},
        {"Zürich", "Z%C3%BCrich"},
    };
    for (const Case& c : cases) EXPECT_EQ(pf::URL::percentEncodeQueryValue(c.value), c.encoded) << c.value;
    EXPECT_EQ(pf::URL::percentEncode("a,b:c"), "a%2Cb%3Ac");
    EXPECT_EQ(pf::URL::queryValueString({{"locatedAt", "13.0,52.0"}, {"timezone", "Etc/GMT+5"}}),
              "locatedAt=13.0,52.0&timezone=Etc/GMT%2B5");
}

// This set keeps "&", "=" and "+", so it cannot protect a single value that contains them. It does
// escape "%", so text that is already encoded would be encoded twice, "%20" becoming "%2520".
TEST(URLTest, TheQueryAllowedSetKeepsPlusSlashAndEqualsAndEncodesLineBreaks) {
    EXPECT_EQ(pf::URL::percentEncodeQueryAllowed("ab+/=\r\ncd"), "ab+/=%0D%0Acd");
    EXPECT_EQ(pf::URL::percentEncodeQueryAllowed("!$&'()*,;:@?~-._"), "!$&'()*,;:@?~-._");
    EXPECT_EQ(pf::URL::percentEncodeQueryAllowed("a b#%\"<>"), "a%20b%23%25%22%3C%3E");
}

}  // namespace
