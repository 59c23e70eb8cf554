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

bool isHex(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::optional<Refusal> refusalOf(const PushRegistrationAnswer::Form& form) {
    const std::vector<std::pair<const char*, const std::string*>> fields = {
        {"appIdent", &form.appIdent}, {"type", &form.type},     {"lang", &form.lang},
        {"deviceToken", &form.deviceToken}, {"region", &form.region},
    };
    for (const auto& [name, value] : fields) {
        if (value->empty()) return Refusal{PushRegistrationAnswer::kMissingField, std::string(name) + " is missing"};
    }
    if (!isHex(form.deviceToken)) return Refusal{PushRegistrationAnswer::kBadToken, "deviceToken is not hexadecimal"};
    return std::nullopt;
}

std::string element(const char* name, const std::string& text) {
    return std::string("  <") + name + ">" + FeedXMLWriter::escaped(text) + "</" + name + ">\n";
}

}  // namespace

std::string PushRegistrationAnswer::document(const Form& form) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<register>\n";
    if (const auto refusal = refusalOf(form)) {
        out += "  <response status=\"0\" error_code=\"" + std::to_string(refusal->code) + "\"/>\n";
        out += element("message", refusal->message);
        return out + "</register>\n";
    }
    out += "  <response status=\"1\"/>\n";
    out += element("message", "Token registered");
    out += element("token", form.deviceToken);
    out += "  <notification type=\"" + FeedXMLWriter::escaped(form.type) + "\"/>\n";
    return out + "</register>\n";
}

}  // namespace tools
