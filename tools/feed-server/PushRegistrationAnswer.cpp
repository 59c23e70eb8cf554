/*
 * Checks a registration form and writes the XML answer to it. The check runs before any response
 * element is written and yields either nothing or the first refusal found, which decides between
 * the two forms of the document.
 */
#include "tools/feed-server/PushRegistrationAnswer.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "tools/feed-server/FeedXMLWriter.h"

namespace tools {

namespace {

struct Refusal {
    PushRegistrationAnswer::ErrorCode code;
    std::string message;
};

// An empty text is not hexadecimal. The unsigned char parameter matters because isxdigit is
// undefined for negative values, which bytes above 127 may have as plain char.
bool isHex(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::optional<Refusal> refusalOf(const PushRegistrationAnswer::Form& form) {
    // The order decides which field is reported when several are empty. The pointers refer into
    // `form`, so no text is copied.
    const std::vector<std::pair<const char*, const std::string*>> fields = {
        {"appIdent", &form.appIdent}, {"type", &form.type},     {"lang", &form.lang},
        {"deviceToken", &form.deviceToken}, {"region", &form.region},
    };
    for (const auto& [name, value] : fields) {
        if (value->empty()) return Refusal{PushRegistrationAnswer::kMissingField, std::string(name) + " is missing"};
    }
    // An empty token has already been refused as missing, so kBadToken means a token with a wrong
    // character.
    if (!isHex(form.deviceToken)) return Refusal{PushRegistrationAnswer::kBadToken, "deviceToken is not hexadecimal"};
    return std::nullopt;
}

}  // namespace

std::string PushRegistrationAnswer::document(const Form& form) {
    FeedXMLWriter out;
    out.startElement("register");
    if (const auto refusal = refusalOf(form)) {
        out.emptyElement("response", {{"status", "0"}, {"error_code", std::to_string(refusal->code)}});
        out.textElement("message", refusal->message);
        return out.finish();
    }
    out.emptyElement("response", {{"status", "1"}});
    out.textElement("message", "Token registered");
    out.textElement("token", form.deviceToken);
    out.emptyElement("notification", {{"type", form.type}});
    return out.finish();
}

}  // namespace tools
