#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"

namespace pf::ui {
class TableView;
}

namespace app {

// The first screen of the More tab: the editorial entries of the featured-content configuration,
// by section. Every section but the last shows, each with its entries other than videos; a news
// feed opens the news list, anything else a web page. It follows the store's configuration and
// asks for a fresh one each time it appears.
class MoreViewController : public pf::ui::ViewController,
                           public pf::ui::TableViewDataSource,
                           public pf::ui::TableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "more";
    static constexpr const char* kNewsListIdentifier = "weatherNewsViewController";
    static constexpr double kRowHeight = 64;

    struct Section {
        std::string title;
        std::vector<pf::Dictionary> entries;
    };
    // What the tab shows of a configuration: all sections but the last, without video entries;
    // lists of another type or entries that are no dictionaries count as none.
    static std::vector<Section> shownSections(const pf::Dictionary& configuration);

    MoreViewController();
    ~MoreViewController() override;

    pf::ui::TableView& tableView() const { return *tableView_; }
    void setTableView(std::shared_ptr<pf::ui::TableView> table) { tableView_ = std::move(table); }
    const pf::Dictionary& categoryDict() const { return categoryDict_; }
    const std::vector<Section>& sections() const { return sections_; }
    void featuredConfigUpdated();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;

    std::optional<int> numberOfSectionsInTableView(pf::ui::TableView& table) override;
    int numberOfRowsInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::View> viewForHeaderInSection(pf::ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(pf::ui::TableView& table, const pf::ui::IndexPath& indexPath) override;

private:
    void setConfiguration(const pf::Dictionary& configuration);
    const pf::Dictionary* entryAt(const pf::ui::IndexPath& indexPath) const;
    void openFeed(const pf::Dictionary& entry);
    void openPage(const pf::Dictionary& entry);

    std::shared_ptr<pf::ui::TableView> tableView_;
    pf::Dictionary categoryDict_;
    std::vector<Section> sections_;
    pf::NotificationToken observer_;
};

}  // namespace app
