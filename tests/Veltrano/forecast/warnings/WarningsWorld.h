#pragma once

#include <memory>

#include "Veltrano/forecast/warnings/AlertOverviewCellView.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoProxy.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "platform/foundation/RunLoop.h"
#include "tests/Veltrano/forecast/page/PageWorld.h"

namespace warningstest {

using pagetest::kDay;
using pagetest::kHour;

// The page's world with a warning-text source of this sandbox: it downloads the 28 warn types
// of the feed server on first need.
class WarningsWorld : public pagetest::PageWorld {
public:
    explicit WarningsWorld(double now = pagetest::kMarch10) : PageWorld(now) {
        auto& service = vbase::OVAlertService::sharedManager();
        const auto delegate = std::static_pointer_cast<vbase::OVAlertServiceDelegate>(store);
        service.setServiceDelegate(delegate);
        proxy = std::make_shared<vbase::OVAlertInfoProxy>("en", "en_US", std::weak_ptr<vbase::OVServiceDelegate>(delegate));
        service.setInfoProxy(proxy);
        // The bars as the application dresses them: the pictures show the screens as people see them.
        app::ShellAppearance::setupAppearance(nullptr);
    }
    // Asks for the warn types and waits for their download to end: the list is there a moment
    // before the archive is written into the documents folder.
    bool warnTypes() {
        proxy->currentDescriptors();
        return pf::RunLoop::main().runUntil(
            [this] { return proxy->currentDescriptors().has_value() && !proxy->downloadInProgress(); }, 15.0);
    }

    static std::shared_ptr<vbase::OVAlertDescriptor> alert(double start, double end, int severity, int type) {
        auto made = std::make_shared<vbase::OVAlertDescriptor>();
        made->setStartDTG(pf::Date(start));
        made->setEndDTG(pf::Date(end));
        made->setSeverity(severity);
        made->setType(type);
        return made;
    }

    std::shared_ptr<vbase::OVAlertInfoProxy> proxy;
};

}  // namespace warningstest
