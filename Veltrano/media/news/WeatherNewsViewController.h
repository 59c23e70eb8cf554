#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/shell/menu/WeatherNewsScreen.h"
#include "VeltranoBaseFramework/data/protocols/AddOnServiceDelegate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/URL.h"
#include "platform/ui/controller/TableViewController.h"

namespace vbase {
class AddOnService;
class RSSItem;
}  // namespace vbase

namespace app {

// The items of one news feed, with a "New" mark on every item not read yet. A tap opens the
// article in the in-app browser and marks the item read; the read-all button (the navigation
// item's right-hand button, from the storyboard) marks them all. The read list is the content
// service's file in the caches folder, shared with the side menu's unread counts.
//
// The download starts whenever `url` is set; a feed still in the cache arrives at once, before
// the view loads. Only absolute http(s) addresses with a host are fetched or opened.
class WeatherNewsViewController : public pf::ui::TableViewController,
                                  public WeatherNewsScreen,
                                  public vbase::AddOnServiceDelegate {
public:
    static constexpr const char* kStorageFileName = "guidstore.plist";
    static constexpr const char* kServicePath = "/veltrano";
    static constexpr double kRowHeight = 92;

    WeatherNewsViewController();
    ~WeatherNewsViewController() override;

    const std::optional<pf::URL>& url() const { return url_; }
    void setUrl(const std::string& url) override;
    const std::vector<std::shared_ptr<vbase::RSSItem>>& content() const { return content_; }
    // The read list's file; none when there is no caches folder.
    const std::optional<std::filesystem::path>& storageURL() const { return storageURL_; }
    vbase::AddOnService& service();

    void readAllButtonPressed();
    // The first item with a GUID that is not read yet.
    std::shared_ptr<vbase::RSSItem> firstUnreadItem();

    void viewDidLoad() override;
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::LightContent; }

    int numberOfRowsInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;

    // ---- Content service ----
    std::optional<std::string> serverForService(const pf::Object& service) override;
    std::optional<std::string> pathForService(const pf::Object& service) override;
    std::optional<std::filesystem::path> storageURLForGUIDs() override { return storageURL_; }
    void downloadStartedForService(const pf::Object& service) override;
    void downloadCompleteForService(const pf::Object& service) override;
    void downloadNotNeededForService(const pf::Object& service) override;
    void downloadFailedForService(const pf::Object& service, const pf::Error& error) override;
    void didCompleteDownload(const pf::Object& service, const pf::Value& result) override;

private:
    bool isRead(const vbase::RSSItem& item);
    void updateReadAllButton();
    static void showActivity(bool visible);

    std::optional<pf::URL> url_;
    std::vector<std::shared_ptr<vbase::RSSItem>> content_;
    std::shared_ptr<vbase::AddOnService> service_;
    pf::DateFormatter dateFormatter_;
    std::optional<std::filesystem::path> storageURL_;
};

}  // namespace app
