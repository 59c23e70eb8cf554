/*
 * Pairs an outcome code with the user activity kept by the base response, and declares the archive
 * round trip for both. The code lives in this class alone, while the activity goes through the
 * base class's setter.
 */
#pragma once

#include <memory>
#include <span>

#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntentResponseCode.h"
#include "platform/intents/IntentResponse.h"

namespace widget {

// The answer to a SearchLocationIntent. The code is not archived: a response read back reports
// `unspecified`.
class SearchLocationIntentResponse : public pf::IntentResponse {
public:
    static constexpr const char* kClassName = "SearchLocationIntentResponse";
    static bool supportsSecureCoding() { return true; }

    SearchLocationIntentResponse() = default;
    // Only the base reads from the coder, so code_ falls back to its member initializer; a new
    // field would need its own decoding here.
    explicit SearchLocationIntentResponse(pf::KeyedUnarchiver& coder) : pf::IntentResponse(coder) {}
    SearchLocationIntentResponse(SearchLocationIntentResponseCode code, std::shared_ptr<pf::UserActivity> activity)
        : code_(code) {
        setUserActivity(std::move(activity));
    }

    SearchLocationIntentResponseCode code() const { return code_; }

    std::string className() const override { return kClassName; }

    std::optional<pf::Data> archived(pf::Error* error = nullptr) const;
    static std::optional<SearchLocationIntentResponse> unarchived(std::span<const std::uint8_t> data,
                                                                  pf::Error* error = nullptr);

private:
    SearchLocationIntentResponseCode code_ = SearchLocationIntentResponseCode::unspecified;
};

}  // namespace widget
