#pragma once

#include <memory>
#include <vector>

#include "Veltrano/media/webcams/WebCamProviderDelegate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controller/TableViewController.h"

namespace pf {
class URLSession;
}
namespace pf::ui {
class Button;
}

namespace app {

class WebCamProvider;

// The webcams around the current location, one section per provider, each closed by a row that
// loads five more; a webcam opens its page in the in-app browser. It follows the current
// location: a new one retitles the screen and asks for its webcams. Shown modally; `dismiss`
// closes it.
class WebcamViewController : public pf::ui::TableViewController, public WebCamProviderDelegate {
public:
    static constexpr float kRadius = 50;
    static constexpr int kPageSize = 5;
    static constexpr double kRowHeight = 60;

    WebcamViewController();
    ~WebcamViewController() override;

    // The session the providers use (the shared one unless given before the view loads).
    void setSession(std::shared_ptr<pf::URLSession> session) { session_ = std::move(session); }

    const std::vector<std::shared_ptr<WebCamProvider>>& webcamProviders() const { return webcamProviders_; }
    pf::ui::Button& titleView() const { return *titleView_; }
    const pf::DateFormatter& dateFormatter() const { return dateFormatter_; }

    void loadWebcamsFor(WebCamProvider& provider);
    void reloadWebcams();
    void currentFavoriteChanged();
    void webcamsDidUpdate(WebCamProvider& provider) override;
    void dismiss();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    std::optional<int> numberOfSectionsInTableView(pf::ui::TableView& table) override;
    int numberOfRowsInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::View> viewForHeaderInSection(pf::ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;

    // Below system version "10.0" (compared number by number) on a phone.
    static bool isOldPhoneSystem();

private:
    void showCurrentLocation();
    WebCamProvider* providerAt(int section) const;

    std::shared_ptr<pf::URLSession> session_;
    std::vector<std::shared_ptr<WebCamProvider>> webcamProviders_;
    std::shared_ptr<pf::ui::Button> titleView_;
    pf::DateFormatter dateFormatter_;
    pf::NotificationToken observer_;
};

}  // namespace app
