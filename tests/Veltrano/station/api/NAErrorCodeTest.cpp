/*
 * Checks how failures of station requests become numeric station codes, and how those codes become
 * names and errors again. The first test feeds hand-built errors through a table; an error's
 * domain decides what counts, be it the answer text, a network code or the code itself. The last
 * test lets the serializer refuse an answer and passes its error to the same mapping, so the
 * hand-built errors must agree with it on domain, code and body key.
 */
#include <gtest/gtest.h>

#include <string>

#include "Veltrano/station/api/NAErrorCode.h"
#include "Veltrano/station/api/NAJSONResponseSerializer.h"
#include "platform/net/JSONResponseSerializer.h"
#include "platform/net/URLError.h"

namespace {

using app::NAErrorCode;

// Builds the error of a refused answer whose body was `text`, without needing a response or a
// serializer.
pf::Error answered(const std::string& text) {
    return pf::Error(pf::JSONResponseSerializer::kErrorDomain, pf::JSONResponseSerializer::kUnacceptableStatusCode,
                     {{app::NAJSONResponseSerializer::kResponseBodyKey, pf::Value(text)}});
}

TEST(NAErrorCodeTest, ErrorsMapToStationCodes) {
    struct Case {
        const char* name;
        pf::Error error;
        int code;
    };
    // A code in the body wins, as number or as text: "26" gives 26. A body that is present but
    // yields no code gives -10, whereas a serializer error of -1011 without a body gives 2. The
    // word invalid_grant has a code of its own, -1. The listed connection failures share -11; a
    // cancelled request, -999, is not one of them and falls to -10.
    const Case cases[] = {
        {"api code", answered(R"({"error":{"code":3,"message":"Access token expired"}})"), 3},
        {"code as text", answered(R"({"error":{"code":"26"}})"), 26},
        {"error without code", answered(R"({"error":{"message":"x"}})"), -10},
        {"invalid_grant", answered(R"({"error":"invalid_grant"})"), -1},
        {"invalid_request", answered(R"({"error":"invalid_request"})"), -10},
        {"invalid_client", answered(R"({"error":"invalid_client"})"), -10},
        {"no error member", answered(R"({"status":"bad"})"), -10},
        {"error of another kind", answered(R"({"error":5})"), -10},
        {"no dictionary", answered("[1]"), -10},
        {"no json", answered("<html>down</html>"), -10},
        {"empty text", answered(""), -10},
        {"station domain", pf::Error(NAErrorCode::kDomain, 30), 30},
        {"not connected", pf::Error(pf::URLError::kDomain, -1009), -11},
        {"timed out", pf::Error(pf::URLError::kDomain, -1001), -11},
        {"cannot connect", pf::Error(pf::URLError::kDomain, -1004), -11},
        {"connection lost", pf::Error(pf::URLError::kDomain, -1005), -11},
        {"roaming off", pf::Error(pf::URLError::kDomain, -1018), -11},
        {"cancelled", pf::Error(pf::URLError::kDomain, -999), -10},
        {"bare bad status", pf::Error(pf::JSONResponseSerializer::kErrorDomain, -1011), 2},
        {"bad content type", pf::Error(pf::JSONResponseSerializer::kErrorDomain, -1016), -10},
        {"other", pf::Error("Elsewhere", 4), -10},
    };
    for (const Case& c : cases) EXPECT_EQ(NAErrorCode::NAErrorCodeFromNSError(c.error), c.code) << c.name;
}

TEST(NAErrorCodeTest, CodesHaveNamesAndErrors) {
    EXPECT_EQ(NAErrorCode::NAErrorCodeDescription(200), "NtmoAPIErrorCodeSuccess");
    EXPECT_EQ(NAErrorCode::NAErrorCodeDescription(-12), "NtmoAPIErrorCodeUserNeedToLogIn");
    EXPECT_EQ(NAErrorCode::NAErrorCodeDescription(35), "NtmoAPIErrorCodeUnableToExecute");
    // 36 comes right after the named 35 and 199 right before 200: a neighbour of a named code
    // still gets the fallback text.
    for (int code : {0, 36, -3, -9, 199}) EXPECT_EQ(NAErrorCode::NAErrorCodeDescription(code), "None registered error code");
    const pf::Error error = NAErrorCode::NSErrorFromNAErrorCode(13);
    EXPECT_EQ(error.domain(), "NAAPIErrorDomain");
    EXPECT_EQ(error.code(), 13);
    EXPECT_TRUE(error.userInfo().empty());
    EXPECT_EQ(NAErrorCode::NAErrorCodeFromNAAPINotificationsUserInfo({{"error", pf::Value(-11)}}), -11);
}

TEST(NAErrorCodeTest, TheSerializerKeepsTheAnswerTextOfARefusal) {
    const auto serializer = app::NAJSONResponseSerializer::serializerWithReadingOptions({.allowFragments = true});
    const std::string text = R"({"error":{"code":2}})";
    const pf::Data data(text.begin(), text.end());
    pf::Error error;
    const pf::HTTPURLResponse refused("https://api.example.org/api/x", 403, {{"Content-Type", "application/json"}},
                                      static_cast<std::int64_t>(data.size()));
    EXPECT_FALSE(serializer->responseObjectForResponse(refused, data, &error));
    EXPECT_EQ(error.domain(), pf::JSONResponseSerializer::kErrorDomain);
    EXPECT_EQ(error.code(), pf::JSONResponseSerializer::kUnacceptableStatusCode);
    EXPECT_EQ(error.userInfo().at(app::NAJSONResponseSerializer::kResponseBodyKey).stringValue(), text);
    EXPECT_EQ(NAErrorCode::NAErrorCodeFromNSError(error), 2);

    const pf::HTTPURLResponse fine("https://api.example.org/api/x", 200, {{"Content-Type", "application/json"}}, 1);
    // A bare 7 is neither an object nor an array, so it parses only because the serializer was
    // made with allowFragments.
    const pf::Data fragment{'7'};
    const auto object = serializer->responseObjectForResponse(fine, fragment, &error);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->integerValue(), 7);
}

}  // namespace
