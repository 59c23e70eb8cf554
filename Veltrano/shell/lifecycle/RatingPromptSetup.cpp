/*
 * Fills a rating prompt with its thresholds, the store identifier and localised texts that contain
 * the application's name. The name is found first, through a chain of fallbacks over the bundle's
 * resources, and then inserted into the translated templates. Nothing is cached, so another call
 * reads the resources again.
 */
#include "Veltrano/shell/lifecycle/RatingPromptSetup.h"

#include "Veltrano/shell/store/AppSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/rating/RatingPrompt.h"

namespace app {

namespace {

const pf::Bundle& bundle() { return pf::Bundle::forDeliverable("Veltrano"); }

std::string localized(const std::string& key) { return bundle().localizedString(key); }

// The template is translated before the name goes in, so a translation has to keep the %@
// placeholder. With the name "Veltrano", the template "Rate %@" becomes "Rate Veltrano".
std::string withName(const char* key, const std::string& name) {
    return pf::format(localized(key), name);
}

// A missing file, a failed read and a root that is no dictionary all give an empty dictionary, so
// callers need no error path.
pf::Dictionary infoDictionary() {
    auto path = bundle().pathForResource("Info", "plist");
    if (!path) return {};
    auto value = pf::PropertyList::readFile(*path);
    return value && value->dictionary() ? *value->dictionary() : pf::Dictionary{};
}

// An empty string counts as absent, which lets the caller move on to its next fallback.
std::optional<std::string> stringEntry(const pf::Dictionary& info, const char* key) {
    const pf::Value* value = pf::find(info, key);
    if (!value || !value->stringValue() || value->stringValue()->empty()) return std::nullopt;
    return *value->stringValue();
}

}  // namespace

std::string RatingPromptSetup::applicationName() {
    static constexpr const char* kDisplayName = "CFBundleDisplayName";
    std::string localizedName = bundle().localizedString(kDisplayName, "InfoPlist");
    // A result equal to the key itself is taken as no translation; otherwise the raw key would
    // appear in the prompt's texts.
    if (!localizedName.empty() && localizedName != kDisplayName) return localizedName;
    auto info = infoDictionary();
    if (auto name = stringEntry(info, kDisplayName)) return *name;
    return stringEntry(info, "CFBundleName").value_or("");
}

void RatingPromptSetup::apply(pf::ui::RatingPrompt& prompt, const AppSettings& settings) {
    const std::string name = applicationName();
    prompt.setAppId(settings.appStoreID);
    prompt.setDaysUntilPrompt(kDaysUntilPrompt);
    prompt.setUsesUntilPrompt(kUsesUntilPrompt);
    prompt.setSignificantEventsUntilPrompt(kSignificantEventsUntilPrompt);
    prompt.setTimeBeforeReminding(kTimeBeforeReminding);
    prompt.setOpensStoreApp(true);
    prompt.setAlertTitle(withName("Rate %@", name));
    prompt.setAlertMessage(withName("Thanks for using %@. We rely on your feedback so if you have a minute to rate it "
                                    "or even to write a short review we\u2019d be really grateful!",
                                    name));
    prompt.setRateButtonTitle(withName("Rate %@", name));
    prompt.setLaterButtonTitle(localized("Remind me later"));
    prompt.setCancelButtonTitle(localized("No thanks"));
    prompt.setDebug(false);
}

}  // namespace app
