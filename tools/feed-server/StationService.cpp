/*
 * Answers the token and data requests of a simulated weather-station account from memory. A
 * request enters through answer(), which reads the body's fields, records the request and then
 * returns a scripted answer if one is queued for the path, or else goes on to the token grant, the
 * station list or the measures. Tokens made by a grant are kept in the service and looked up by
 * the data methods, so a client needs a grant before it can read data. One mutex guards this
 * state; the private methods expect it to be held and don't take it themselves.
 */
#include "tools/feed-server/StationService.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "platform/foundation/JSON.h"
#include "platform/foundation/URL.h"
#include "tools/feed-server/StationFixture.h"

namespace tools {

namespace {

// The engine is shared by all services in the process and so has its own mutex. issue() calls this
// with mutex_ held, which can't deadlock because nothing else is locked in here. The alphabet must
// not be empty: size() - 1 would wrap around.
std::string randomText(std::size_t length, std::string_view alphabet) {
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    std::lock_guard lock(mutex);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[pick(engine)];
    return text;
}

constexpr std::string_view kHex = "0123456789abcdef";
constexpr std::string_view kAlphanumeric = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string json(const pf::Value& value) { return pf::JSON::write(value).value_or("{}"); }

// The error shape of the token endpoint, where "error" is a text; apiError() nests an object under
// the same key.
StationService::Answer oauthError(int status, const std::string& error, const std::string& description) {
    return {status, json(pf::Dictionary{{"error", error}, {"error_description", description}})};
}

StationService::Answer apiError(int status, int code, const std::string& message) {
    return {status, json(pf::Dictionary{{"error", pf::Dictionary{{"code", code}, {"message", message}}}})};
}

std::string text(const pf::Dictionary& fields, const char* key) {
    const pf::Value* value = pf::find(fields, key);
    return value ? value->stringValue().value_or("") : std::string();
}

// A number or a numeric text.
std::optional<double> number(const pf::Dictionary& fields, const char* key) {
    const pf::Value* value = pf::find(fields, key);
    if (!value) return std::nullopt;
    if (auto n = value->numberValue()) return n;
    const auto* written = value->string();
    if (!written || written->empty()) return std::nullopt;
    // std::stod stops at the first character it can't use, so the used count must cover the whole
    // text: "12abc" uses 2 of 5 and gives none. Text that is no number or is out of range throws
    // and gives none too, and "inf" fails the finite test.
    std::size_t used = 0;
    try {
        const double parsed = std::stod(*written, &used);
        if (used == written->size() && std::isfinite(parsed)) return parsed;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// An empty list gives no parts, which answerMeasure() reports as a missing type. "a,,b" gives
// three parts with an empty one in the middle, while the trailing comma of "a," adds none.
std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> parts;
    std::stringstream stream(list);
    std::string part;
    while (std::getline(stream, part, ',')) parts.push_back(part);
    return parts;
}

// Names are compared after decoding, so "access%5Ftoken=x" is found as well.
bool holdsSecret(const std::string& query) {
    for (const auto& [name, value] : StationService::formFields(query)) {
        if (name == "access_token" || name == "refresh_token" || name == "password" || name == "client_secret") return true;
    }
    return false;
}

}  // namespace

StationService::StationService()
    : clientID_(randomText(24, kHex)), clientSecret_(randomText(57, kAlphanumeric)), password_(randomText(16, kAlphanumeric)) {}

std::string StationService::clientID() const {
    std::lock_guard lock(mutex_);
    return clientID_;
}

std::string StationService::clientSecret() const {
    std::lock_guard lock(mutex_);
    return clientSecret_;
}

std::string StationService::accountPassword() const {
    std::lock_guard lock(mutex_);
    return password_;
}

void StationService::setAccountPassword(std::string password) {
    std::lock_guard lock(mutex_);
    password_ = std::move(password);
}

void StationService::setTokenLifetime(double seconds) {
    std::lock_guard lock(mutex_);
    tokenLifetime_ = seconds;
}

void StationService::expireAccessTokens() {
    std::lock_guard lock(mutex_);
    const pf::Date now = pf::Date::now();
    // Taking the earlier instant keeps a token that ran out before from getting a later expiry.
    // The tokens stay in the map, so refuseToken() answers 3 (expired) for them and not 2
    // (unknown).
    for (auto& [token, state] : accessTokens_) state.expiry = std::min(state.expiry, now);
}

void StationService::revokeRefreshTokens(Revocation how) {
    std::lock_guard lock(mutex_);
    // The tokens stay in refreshTokens_ as well, which is why answerToken() looks in revoked_
    // first. A second call replaces the way of refusal, and tokens issued later aren't affected.
    for (const std::string& token : refreshTokens_) revoked_[token] = how;
}

void StationService::scriptAnswers(const std::string& path, int count, Answer answer) {
    std::lock_guard lock(mutex_);
    // New answers queue up behind those already scripted for the path; a count of zero or less
    // adds none.
    for (int i = 0; i < count; ++i) scripted_[path].push_back(answer);
}

void StationService::dropConnections(const std::string& path, int count) {
    // mutex_ isn't recursive, so locking it is left to scriptAnswers().
    scriptAnswers(path, count, Answer{.status = 200, .body = "{}", .dropConnection = true});
}

std::vector<StationService::Request> StationService::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void StationService::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

std::size_t StationService::tokensIssued() const {
    std::lock_guard lock(mutex_);
    return issued_;
}

pf::Dictionary StationService::formFields(const std::string& text) {
    pf::Dictionary fields;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, '&')) {
        if (item.empty()) continue;
        const auto equals = item.find('=');
        // Without "=", find() gives npos and the whole item becomes the name, with an empty value.
        // Only the first "=" separates: "a=b=c" gives "a" and "b=c".
        std::string name = item.substr(0, equals);
        std::string value = equals == std::string::npos ? std::string() : item.substr(equals + 1);
        // "+" has to become a blank before the percent decoding, or an encoded plus would be lost:
        // "a+b%2Bc" turns into "a b%2Bc" and then into "a b+c".
        std::replace(name.begin(), name.end(), '+', ' ');
        std::replace(value.begin(), value.end(), '+', ' ');
        fields.emplace(pf::URL::percentDecode(name), pf::URL::percentDecode(value));
    }
    return fields;
}

StationService::Answer StationService::answer(Request request) {
    // Parameters are cut off, so "application/json; charset=utf-8" is compared as
    // "application/json".
    const std::string type = request.contentType.substr(0, request.contentType.find(';'));
    if (type == "application/json") {
        const auto parsed = pf::JSON::parse(request.body);
        if (parsed && parsed->dictionary()) request.parameters = *parsed->dictionary();
    } else if (type == "application/x-www-form-urlencoded") {
        request.parameters = formFields(request.body);
    }
    // Reading the body touches no shared state and is done before the lock. From here on the lock
    // is held until the return, so recording a request and taking its scripted answer are one step
    // for other threads.
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    // Scripted answers come ahead of the checks below, so even a request that would be refused,
    // such as a GET, gets one. Each is used once; when the queue is empty the path is served as
    // usual.
    if (auto script = scripted_.find(request.path); script != scripted_.end() && !script->second.empty()) {
        Answer scripted = script->second.front();
        script->second.pop_front();
        return scripted;
    }
    if (holdsSecret(request.query)) return apiError(400, 21, "Invalid argument: secrets are not accepted in the address");
    if (request.method != "POST") return apiError(405, 21, "Invalid argument: send a POST");
    if (request.path == kTokenPath) return answerToken(request);
    if (request.path == kStationsPath) return answerStations(request);
    if (request.path == kMeasurePath) return answerMeasure(request);
    return apiError(404, 31, "Not found");
}

// Needs mutex_ held. Both grants end here, and each call adds a new pair without removing older
// ones, so a refresh token can be used again until it is revoked.
StationService::Answer StationService::issue() {
    const std::string access = randomText(24, kHex) + "|" + randomText(32, kHex);
    const std::string refresh = randomText(24, kHex) + "|" + randomText(32, kHex);
    accessTokens_[access] = Token{pf::Date::now().dateByAddingTimeInterval(tokenLifetime_)};
    refreshTokens_.insert(refresh);
    ++issued_;
    // The expiry keeps fractions of a second while the answer gives whole seconds: a lifetime of
    // 1.5 is reported as 2.
    const auto lifetime = static_cast<std::int64_t>(std::llround(tokenLifetime_));
    return {200, json(pf::Dictionary{{"access_token", access},
                                     {"refresh_token", refresh},
                                     {"token_type", "Bearer"},
                                     {"expires_in", lifetime},
                                     {"expire_in", lifetime},
                                     {"scope", pf::Array{"read_station"}}})};
}

StationService::Answer StationService::answerToken(const Request& request) {
    if (request.contentType.rfind("application/x-www-form-urlencoded", 0) != 0)
        return oauthError(400, "invalid_request", "the grant must be a form");
    const pf::Dictionary& fields = request.parameters;
    if (text(fields, "client_id") != clientID_ || text(fields, "client_secret") != clientSecret_)
        return oauthError(401, "invalid_client", "unknown client");
    const std::string grant = text(fields, "grant_type");
    if (grant == "password") {
        const std::string scope = text(fields, "scope");
        // An empty scope is accepted; a list of several passes if read_station is among them.
        if (!scope.empty() && scope.find("read_station") == std::string::npos)
            return oauthError(400, "invalid_scope", "the scope read_station is needed");
        if (text(fields, "username") != kAccountMail || text(fields, "password") != password_)
            return oauthError(400, "invalid_grant", "wrong e-mail address or password");
        return issue();
    }
    if (grant == "refresh_token") {
        const std::string token = text(fields, "refresh_token");
        // Revoked tokens must be looked up first, because they are still in refreshTokens_ and
        // would be granted a new pair below. The refusals differ in shape: InvalidRefreshToken
        // gives the data methods' numbered error, InvalidGrant the OAuth one.
        if (const auto revoked = revoked_.find(token); revoked != revoked_.end()) {
            if (revoked->second == Revocation::InvalidRefreshToken) return apiError(400, 30, "Invalid refresh token");
            return oauthError(400, "invalid_grant", "the refresh token was revoked");
        }
        if (!refreshTokens_.contains(token)) return oauthError(400, "invalid_grant", "unknown refresh token");
        return issue();
    }
    return oauthError(400, "unsupported_grant_type", "password and refresh_token only");
}

std::optional<StationService::Answer> StationService::refuseToken(const Request& request) const {
    const std::string token = text(request.parameters, "access_token");
    if (token.empty()) return apiError(403, 1, "Access token is missing");
    const auto found = accessTokens_.find(token);
    if (found == accessTokens_.end()) return apiError(403, 2, "Invalid access_token");
    // The expiry instant itself is already too late, so expireAccessTokens() takes effect at once,
    // even if the clock has not moved since.
    if (!(pf::Date::now() < found->second.expiry)) return apiError(403, 3, "Access token expired");
    return std::nullopt;
}

StationService::Answer StationService::answerStations(const Request& request) {
    if (auto refused = refuseToken(request)) return *refused;
    const pf::Date now = pf::Date::now();
    return {200, json(pf::Dictionary{{"body", StationFixture::stationsBody(kAccountMail, now)},
                                     {"status", "ok"},
                                     {"time_exec", 0.021},
                                     {"time_server", static_cast<std::int64_t>(now.timeIntervalSince1970())}})};
}

StationService::Answer StationService::answerMeasure(const Request& request) {
    if (auto refused = refuseToken(request)) return *refused;
    const pf::Dictionary& fields = request.parameters;
    const std::string device = text(fields, "device_id");
    const std::string moduleText = text(fields, "module_id");
    // An absent or empty module_id means the device itself, whose own identifier then selects the
    // measures below.
    const std::optional<std::string> module = moduleText.empty() ? std::nullopt : std::optional(moduleText);
    const auto kind = StationFixture::kindOf(device, module);
    if (!kind) return apiError(404, 9, "Device not found");
    if (text(fields, "scale") != "3hours") return apiError(400, 21, "Invalid argument: scale");
    const std::vector<std::string> types = split(text(fields, "type"));
    const auto& known = StationFixture::typesOf(*kind);
    if (types.empty()) return apiError(400, 10, "Missing arguments: type");
    for (const std::string& type : types) {
        if (std::find(known.begin(), known.end(), type) == known.end())
            return apiError(400, 21, "Invalid argument: type " + type);
    }
    const pf::Date now = pf::Date::now();
    const auto begin = number(fields, "date_begin");
    // number() gives none both for an absent date and for an unreadable one, so the field is
    // looked up again: absent means the default, unreadable is an error.
    if (pf::find(fields, "date_begin") && !begin) return apiError(400, 25, "Invalid date");
    // Seven days are 604800 seconds, or 56 steps of three hours.
    const pf::Date from = begin ? pf::Date(*begin) : now.dateByAddingTimeInterval(-7 * 86400.0);
    return {200, json(pf::Dictionary{{"body", StationFixture::measureBody(module.value_or(device), types, from, now)},
                                     {"status", "ok"},
                                     {"time_exec", 0.034},
                                     {"time_server", static_cast<std::int64_t>(now.timeIntervalSince1970())}})};
}

}  // namespace tools
