/*
 * Builds the configurations of the hourly and daily widgets. Both go through make, which gives
 * each one a provider over a fresh store and translates its name and description; they differ in
 * kind, texts and the view that draws an entry. The two widgets therefore share no store state,
 * even when built from the same client.
 */
#include "SkyglassWidgetExtension/presentation/provider/SkyglassBundle.h"

#include "SkyglassWidgetExtension/presentation/provider/WidgetDailyView.h"
#include "SkyglassWidgetExtension/presentation/provider/WidgetView.h"
#include "platform/foundation/Bundle.h"

namespace widget {

namespace {

// Untranslated keys show as themselves.
std::string localized(const std::string& key) {
    const std::string text = pf::Bundle::forDeliverable("SkyglassWidgetExtension").localizedString(key);
    // An empty translation also falls back to the key, so the English text doubles as key and
    // default.
    return text.empty() ? key : text;
}

WidgetConfiguration make(const std::string& kind, const NetworkClient& client,
                         std::function<pf::ViewPtr(const Entry&)> content, const char* name, const char* description) {
    auto provider = std::make_shared<Provider>(WidgetViewStore(Provider::makeStore(client)));
    return WidgetConfiguration{kind, provider, std::move(content), {pf::WidgetFamily::systemMedium}, localized(name),
                               localized(description)};
}

}  // namespace

WidgetConfiguration SkyglassWidget::configuration(const NetworkClient& client) const {
    // The content function captures nothing, so it stays valid after the temporary SkyglassWidget
    // made in widgets() is gone.
    return make(kind, client, [](const Entry& entry) { return WidgetView{entry, ""}.body(); }, "Hourly Forecast",
                "See the forecasted weather conditions over the next few hours. The filled up bars represent the % "
                "chance of rain for that day.");
}

WidgetConfiguration SkyglassDaily::configuration(const NetworkClient& client) const {
    return make(kind, client, [](const Entry& entry) { return WidgetDailyView{entry}.body(); }, "Daily Forecast",
                "See the forecasted weather conditions over the next few days. The filled up bars represent the % "
                "chance of rain for that day.");
}

std::vector<WidgetConfiguration> SkyglassBundle::widgets(const NetworkClient& client) const {
    return {SkyglassWidget{}.configuration(client), SkyglassDaily{}.configuration(client)};
}

}  // namespace widget
