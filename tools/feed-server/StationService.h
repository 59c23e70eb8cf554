#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace tools {

// The weather-station vendor's service as the demo and the tests meet it: an OAuth 2.0 token
// endpoint (password and refresh-token grants, RFC 6749 answers and errors) and the two data
// methods, for one fixture account (StationFixture). The client identifier, the secret and the
// account's password are drawn at random for each service, so none is built in. Data requests
// are POSTs whose JSON (or form) body carries "access_token"; a secret in the address is
// refused. Errors of the data methods are {"error": {"code": N, "message": …}}. Time is the
// environment's clock. Tests script it: token lifetime, expiry, revoked refresh tokens, the next
// answers of a route, dropped connections. It records every request. Thread-safe.
class StationService {
public:
    static constexpr const char* kTokenPath = "/oauth2/token";
    static constexpr const char* kStationsPath = "/api/getstationsdata";
    static constexpr const char* kMeasurePath = "/api/getmeasure";
    static constexpr const char* kAccountMail = "station.owner@veltrano.example";
    static constexpr double kDefaultTokenLifetime = 10800;

    struct Request {
        std::string method;
        std::string path;
        std::string query;  // raw, after "?"
        std::string contentType;
        std::string body;
        // The body's fields: a JSON object's members or the form's items.
        pf::Dictionary parameters;
    };
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        // Closes the connection in the middle of the answer instead.
        bool dropConnection = false;
    };
    // How a revoked refresh token is refused.
    enum class Revocation { InvalidGrant, InvalidRefreshToken };

    StationService();

    std::string clientID() const;
    std::string clientSecret() const;
    std::string accountMail() const { return kAccountMail; }
    std::string accountPassword() const;
    void setAccountPassword(std::string password);

    // Seconds an access token issued from now on stays valid.
    void setTokenLifetime(double seconds);
    // Every access token issued so far expires now.
    void expireAccessTokens();
    // Every refresh token issued so far is refused from now on.
    void revokeRefreshTokens(Revocation how);
    // The next `count` requests of `path` get `answer` (recorded, not served).
    void scriptAnswers(const std::string& path, int count, Answer answer);
    void dropConnections(const std::string& path, int count);

    std::vector<Request> requests() const;
    void clearRequests();
    std::size_t tokensIssued() const;

    // Records the request and answers it.
    Answer answer(Request request);

    // The fields of a form body ("+" a blank, "%XX" a byte).
    static pf::Dictionary formFields(const std::string& text);

private:
    struct Token {
        pf::Date expiry;
    };

    Answer answerToken(const Request& request);
    Answer answerStations(const Request& request);
    Answer answerMeasure(const Request& request);
    // None when the request carries a valid access token, else the refusal.
    std::optional<Answer> refuseToken(const Request& request) const;
    Answer issue();

    mutable std::mutex mutex_;
    std::string clientID_;
    std::string clientSecret_;
    std::string password_;
    double tokenLifetime_ = kDefaultTokenLifetime;
    std::map<std::string, Token> accessTokens_;
    std::set<std::string> refreshTokens_;
    std::map<std::string, Revocation> revoked_;
    std::map<std::string, std::deque<Answer>> scripted_;
    std::vector<Request> requests_;
    std::size_t issued_ = 0;
};

}  // namespace tools
