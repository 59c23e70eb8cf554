/*
 * Shows a web page about the watch extension once, when the group suite reports a watch and the
 * standard defaults hold no shown flag. Showing it reports the events, sets the flag, then builds
 * the page inside a navigation controller and presents it.
 */
#include "Veltrano/shell/watch/WatchHelp.h"

#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/neighbours/AppNeighbours.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/view/Device.h"

namespace app {

bool WatchHelp::isDue(const pf::UserDefaults& suite, const pf::UserDefaults& defaults) {
    return suite.boolForKey(keys::kSuiteUsesWatch) && !defaults.boolForKey(keys::kDidShowWatchHelp);
}

std::optional<pf::URL> WatchHelp::pageURL(const std::string& webHost) {
    std::string language = pf::Environment::current().preferredLocalization();
    if (language.empty()) language = "en";
    // Trailing slashes go because kPathFormat begins with one; a host ending in "//" would
    // otherwise give three in a row.
    std::string host = webHost;
    while (!host.empty() && host.back() == '/') host.pop_back();
    return pf::URL::parse(host + pf::format(kPathFormat, language));
}

bool WatchHelp::showIfDue(pf::UserDefaults& suite, pf::UserDefaults& defaults, const std::string& webHost,
                          const AppNeighbours& neighbours, pf::ui::ViewController* presenter) {
    if (!isDue(suite, defaults)) return false;
    pf::AnalyticsSink::shared().logEvent(kShowedEvent);
    if (AnalyticsGate::isOpen(defaults)) AnalyticsWrapper::sendEventWithCategory(kCategory, kAction, std::string());
    // Set before the page is built, so the early returns below also use up the single showing.
    defaults.setBool(true, keys::kDidShowWatchHelp);

    // The result still says true from here on: it tells that the help was due, not that a page
    // appeared.
    if (!neighbours.makeWebPage || !presenter) return true;
    auto page = neighbours.makeWebPage(kNibName);
    if (!page) return true;
    // If the address does not parse, the page is still presented, just without a request.
    if (auto url = pageURL(webHost)) page->setCurrentRequest(*url);
    page->setTitle(pf::Bundle::forDeliverable("Veltrano").localizedString(kTitleKey));
    auto navigation = std::make_shared<pf::ui::NavigationController>(page);
    // Only the pad gets the form sheet; other devices keep the navigation controller's own
    // presentation style.
    if (pf::ui::Device::currentDevice().userInterfaceIdiom() == pf::ui::Device::UserInterfaceIdiom::Pad) {
        navigation->setModalTransitionStyle(pf::ui::ViewController::ModalTransitionStyle::CoverVertical);
        navigation->setModalPresentationStyle(pf::ui::ViewController::ModalPresentationStyle::FormSheet);
    }
    presenter->presentViewController(navigation, true);
    return true;
}

}  // namespace app
