/*
 * Issues random bearer tokens to one known client and checks them later against a map from token
 * to expiry time. The map is guarded by a mutex, and expired entries are removed when the next
 * token is issued.
 */
#include "tools/feed-server/WidgetTokenIssuer.h"

#include <random>

namespace tools {

namespace {

// Must keep exactly 64 characters, as randomToken draws an index from 0 to 63.
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int kTokenLength = 43;  // 256 bits in base64url
constexpr const char* kBearerPrefix = "Bearer ";

std::string randomToken() {
    // The random device is shared by the calling threads, and the standard does not promise that
    // concurrent draws from it are safe.
    static std::mutex generatorMutex;
    static std::random_device device;
    std::lock_guard lock(generatorMutex);
    std::uniform_int_distribution<int> pick(0, 63);
    std::string token;
    for (int i = 0; i < kTokenLength; ++i) token += kAlphabet[pick(device)];
    return token;
}

}  // namespace

std::optional<std::string> WidgetTokenIssuer::issue(const std::string& identifier, pf::Date now) {
    if (identifier != kClientIdentifier) return std::nullopt;
    std::string token = randomToken();
    std::lock_guard lock(mutex_);
    // Forget what has expired, so a long demo does not collect tokens.
    for (auto it = expiry_.begin(); it != expiry_.end();) it = it->second <= now ? expiry_.erase(it) : std::next(it);
    // The end is exclusive here and in accepts: a token works at 3599 seconds and no longer at
    // 3600.
    expiry_[token] = now.dateByAddingTimeInterval(kValiditySeconds);
    return token;
}

bool WidgetTokenIssuer::accepts(const std::string& authorization, pf::Date now) const {
    const std::string prefix = kBearerPrefix;
    // A header shorter than the prefix compares unequal, so the substr below stays in range.
    if (authorization.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string token = authorization.substr(prefix.size());
    std::lock_guard lock(mutex_);
    auto found = expiry_.find(token);
    return found != expiry_.end() && now < found->second;
}

}  // namespace tools
