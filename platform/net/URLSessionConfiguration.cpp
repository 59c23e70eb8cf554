/*
 * Builds session configurations: the private constructor is reached through three factories that
 * fix the kind, and every other setting keeps its member default until a setter changes it.
 */
#include "platform/net/URLSessionConfiguration.h"

namespace pf {

URLSessionConfiguration::URLSessionConfiguration(Kind kind, std::string identifier)
    : kind_(kind), identifier_(std::move(identifier)) {}

URLSessionConfiguration URLSessionConfiguration::defaultSessionConfiguration() {
    return URLSessionConfiguration(Kind::Default, {});
}

URLSessionConfiguration URLSessionConfiguration::ephemeralSessionConfiguration() {
    return URLSessionConfiguration(Kind::Ephemeral, {});
}

URLSessionConfiguration URLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(std::string identifier) {
    return URLSessionConfiguration(Kind::Background, std::move(identifier));
}

}  // namespace pf
