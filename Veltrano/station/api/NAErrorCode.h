#pragma once

#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace app {

// The codes every station failure is reported with: the station API's own (positive) and the
// client's (negative).
enum NtmoAPIErrorCode : int {
    NtmoAPIErrorCodeUserNeedToLogIn = -12,
    NtmoAPIErrorCodeNoDataConnection = -11,
    NtmoAPIErrorCodeUnknown = -10,
    NtmoAPIErrorCodeOauthOther = -2,
    NtmoAPIErrorCodeOauthInvalidGrant = -1,
    NtmoAPIErrorCodeAccessTokenMissing = 1,
    NtmoAPIErrorCodeInvalidAccessToken = 2,
    NtmoAPIErrorCodeAccessTokenExpired = 3,
    NtmoAPIErrorCodeInconsistencyError = 4,
    NtmoAPIErrorCodeApplicationDeactivated = 5,
    NtmoAPIErrorCodeInvalidEmail = 6,
    NtmoAPIErrorCodeNothingToModify = 7,
    NtmoAPIErrorCodeEmailAlreadyExists = 8,
    NtmoAPIErrorCodeDeviceNotFound = 9,
    NtmoAPIErrorCodeMissingArgs = 10,
    NtmoAPIErrorCodeInternalError = 11,
    NtmoAPIErrorCodeDeviceOrSecretNoMatch = 12,
    NtmoAPIErrorCodeOperationForbidden = 13,
    NtmoAPIErrorCodeApplicationNameAlreadyExists = 14,
    NtmoAPIErrorCodeNoPlacesInDevice = 15,
    NtmoAPIErrorCodeMgtKeyMissing = 16,
    NtmoAPIErrorCodeBadMgtKey = 17,
    NtmoAPIErrorCodeDeviceIdAlreadyExists = 18,
    NtmoAPIErrorCodeIpNotFound = 19,
    NtmoAPIErrorCodeTooManyUserWithIp = 20,
    NtmoAPIErrorCodeInvalidArg = 21,
    NtmoAPIErrorCodeApplicationNotFound = 22,
    NtmoAPIErrorCodeUserNotFound = 23,
    NtmoAPIErrorCodeInvalidTimezone = 24,
    NtmoAPIErrorCodeInvalidDate = 25,
    NtmoAPIErrorCodeMaxUsageReached = 26,
    NtmoAPIErrorCodeMeasureAlreadyExists = 27,
    NtmoAPIErrorCodeAlreadyDeviceOwner = 28,
    NtmoAPIErrorCodeInvalidIp = 29,
    NtmoAPIErrorCodeInvalidRefreshToken = 30,
    NtmoAPIErrorCodeNotFound = 31,
    NtmoAPIErrorCodeBadPassword = 32,
    NtmoAPIErrorCodeForceAssociate = 33,
    NtmoAPIErrorCodeModuleAlreadyPaired = 34,
    NtmoAPIErrorCodeUnableToExecute = 35,
    NtmoAPIErrorCodeSuccess = 200,
};

// Turns a network or server error into a station code, and names the codes.
class NAErrorCode {
public:
    static constexpr const char* kDomain = "NAAPIErrorDomain";
    static constexpr const char* kUnregisteredName = "None registered error code";

    NAErrorCode() = delete;

    // The first rule that applies: the station API's error in the answer text the response
    // serializer kept, the code of an error of kDomain, -11 for a lost or missing connection,
    // 2 for a bad status without answer text, -10 for anything else.
    static int NAErrorCodeFromNSError(const pf::Error& error);
    static pf::Error NSErrorFromNAErrorCode(int code);
    // The "error" entry of a sign-in failure notice; -10 when it holds no number.
    static int NAErrorCodeFromNAAPINotificationsUserInfo(const pf::Dictionary& userInfo);
    static std::string NAErrorCodeDescription(int code);

    // The code of an answer text: its "error" member as the station API or the token endpoint
    // writes it.
    static int codeFromAnswerText(const std::string& text);
};

}  // namespace app
