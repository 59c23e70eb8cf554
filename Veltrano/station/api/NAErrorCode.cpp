/*
 * Reduces whatever went wrong with a station request to one int code, and turns such a code back
 * into an error or a name. Answer text takes precedence: it is parsed as JSON and its "error"
 * member is read, either as a name or as a dictionary with a "code". Only an error without answer
 * text is judged by its domain and code. Whatever matches no rule ends as -10, so callers get a
 * code in every case.
 */
#include "Veltrano/station/api/NAErrorCode.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "Veltrano/station/api/NAJSONResponseSerializer.h"
#include "platform/foundation/JSON.h"
#include "platform/net/JSONResponseSerializer.h"
#include "platform/net/URLError.h"

namespace app {

namespace {

// The size must equal the number of rows. A larger size would still compile and leave rows of {0,
// nullptr}, and looking up code 0 would then build a string from a null pointer.
constexpr std::array<std::pair<int, const char*>, 41> kNames{{
    {-12, "NtmoAPIErrorCodeUserNeedToLogIn"},
    {-11, "NtmoAPIErrorCodeNoDataConnection"},
    {-10, "NtmoAPIErrorCodeUnknown"},
    {-2, "NtmoAPIErrorCodeOauthOther"},
    {-1, "NtmoAPIErrorCodeOauthInvalidGrant"},
    {1, "NtmoAPIErrorCodeAccessTokenMissing"},
    {2, "NtmoAPIErrorCodeInvalidAccessToken"},
    {3, "NtmoAPIErrorCodeAccessTokenExpired"},
    {4, "NtmoAPIErrorCodeInconsistencyError"},
    {5, "NtmoAPIErrorCodeApplicationDeactivated"},
    {6, "NtmoAPIErrorCodeInvalidEmail"},
    {7, "NtmoAPIErrorCodeNothingToModify"},
    {8, "NtmoAPIErrorCodeEmailAlreadyExists"},
    {9, "NtmoAPIErrorCodeDeviceNotFound"},
    {10, "NtmoAPIErrorCodeMissingArgs"},
    {11, "NtmoAPIErrorCodeInternalError"},
    {12, "NtmoAPIErrorCodeDeviceOrSecretNoMatch"},
    {13, "NtmoAPIErrorCodeOperationForbidden"},
    {14, "NtmoAPIErrorCodeApplicationNameAlreadyExists"},
    {15, "NtmoAPIErrorCodeNoPlacesInDevice"},
    {16, "NtmoAPIErrorCodeMgtKeyMissing"},
    {17, "NtmoAPIErrorCodeBadMgtKey"},
    {18, "NtmoAPIErrorCodeDeviceIdAlreadyExists"},
    {19, "NtmoAPIErrorCodeIpNotFound"},
    {20, "NtmoAPIErrorCodeTooManyUserWithIp"},
    {21, "NtmoAPIErrorCodeInvalidArg"},
    {22, "NtmoAPIErrorCodeApplicationNotFound"},
    {23, "NtmoAPIErrorCodeUserNotFound"},
    {24, "NtmoAPIErrorCodeInvalidTimezone"},
    {25, "NtmoAPIErrorCodeInvalidDate"},
    {26, "NtmoAPIErrorCodeMaxUsageReached"},
    {27, "NtmoAPIErrorCodeMeasureAlreadyExists"},
    {28, "NtmoAPIErrorCodeAlreadyDeviceOwner"},
    {29, "NtmoAPIErrorCodeInvalidIp"},
    {30, "NtmoAPIErrorCodeInvalidRefreshToken"},
    {31, "NtmoAPIErrorCodeNotFound"},
    {32, "NtmoAPIErrorCodeBadPassword"},
    {33, "NtmoAPIErrorCodeForceAssociate"},
    {34, "NtmoAPIErrorCodeModuleAlreadyPaired"},
    {35, "NtmoAPIErrorCodeUnableToExecute"},
    {200, "NtmoAPIErrorCodeSuccess"},
}};

// An int from a number (its fraction dropped) or from a text that starts with one; none
// otherwise, and for a number beyond an int.
std::optional<int> intOf(const pf::Value& value) {
    if (const auto integer = value.integerValue()) {
        if (*integer < std::numeric_limits<int>::min() || *integer > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(*integer);
    }
    // NaN, the infinities and large magnitudes are turned away first, because casting a double
    // that does not fit an int is undefined behaviour.
    if (const auto real = value.realValue()) {
        if (!std::isfinite(*real) || std::fabs(*real) > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(*real);
    }
    if (const auto* text = value.string()) {
        const char* begin = text->data();
        const char* end = begin + text->size();
        while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
        // std::from_chars takes a minus sign but neither leading blanks nor a plus, so both are
        // skipped by hand. " +12x" gives 12, since parsing stops at the first non-digit; "x12"
        // gives none, and so does a number too large for an int.
        if (begin < end && *begin == '+') ++begin;
        int parsed = 0;
        const auto [stop, failure] = std::from_chars(begin, end, parsed);
        if (failure == std::errc() && stop != begin) return parsed;
    }
    return std::nullopt;
}

bool isConnectionLoss(std::int64_t code) {
    return code == pf::URLError::kTimedOut || code == pf::URLError::kCannotConnectToHost ||
           code == pf::URLError::kNetworkConnectionLost || code == pf::URLError::kNotConnectedToInternet ||
           code == -1018;  // international roaming off
}

}  // namespace

// A text value of "error" gives -1 for "invalid_grant" and -10 for any other name. A dictionary
// gives its "code" as a number or text: {"error":{"code":"26"}} yields 26. Text that is not a JSON
// dictionary, such as an HTML page, yields -10.
int NAErrorCode::codeFromAnswerText(const std::string& text) {
    const auto answer = pf::JSON::parse(text);
    if (!answer || !answer->dictionary()) return NtmoAPIErrorCodeUnknown;
    const pf::Value& member = (*answer)["error"];
    if (const auto* name = member.string()) {
        return *name == "invalid_grant" ? NtmoAPIErrorCodeOauthInvalidGrant : NtmoAPIErrorCodeUnknown;
    }
    if (member.dictionary()) return intOf(member["code"]).value_or(NtmoAPIErrorCodeUnknown);
    return NtmoAPIErrorCodeUnknown;
}

int NAErrorCode::NAErrorCodeFromNSError(const pf::Error& error) {
    // This has to come before the domain checks: a refused answer also carries the bad-status
    // code, and testing that first would turn every specific station code into 2. Once the key is
    // present its result is final, even when it is -10.
    if (const pf::Value* body = pf::find(error.userInfo(), NAJSONResponseSerializer::kResponseBodyKey)) {
        return codeFromAnswerText(body->stringValue().value_or(""));
    }
    // Errors made by NSErrorFromNAErrorCode come back unchanged here, so 26 stays 26.
    if (error.domain() == kDomain) {
        return static_cast<int>(error.code());
    }
    if (error.domain() == pf::URLError::kDomain && isConnectionLoss(error.code())) return NtmoAPIErrorCodeNoDataConnection;
    if (error.domain() == pf::JSONResponseSerializer::kErrorDomain &&
        error.code() == pf::JSONResponseSerializer::kUnacceptableStatusCode) {
        return NtmoAPIErrorCodeInvalidAccessToken;
    }
    return NtmoAPIErrorCodeUnknown;
}

pf::Error NAErrorCode::NSErrorFromNAErrorCode(int code) { return pf::Error(kDomain, code); }

int NAErrorCode::NAErrorCodeFromNAAPINotificationsUserInfo(const pf::Dictionary& userInfo) {
    const pf::Value* code = pf::find(userInfo, "error");
    const auto value = code ? code->integerValue() : std::nullopt;
    return value ? static_cast<int>(*value) : NtmoAPIErrorCodeUnknown;
}

// A linear search over the table; a code without a row gets kUnregisteredName, never an empty
// text.
std::string NAErrorCode::NAErrorCodeDescription(int code) {
    for (const auto& [value, name] : kNames) {
        if (value == code) return name;
    }
    return kUnregisteredName;
}

}  // namespace app
