#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Veltrano/shell/menu/SideMenuSource.h"
#include "platform/foundation/Value.h"
#include "platform/ui/table/IndexPath.h"

namespace pf::ui {
class TableView;
class TableViewCell;
class View;
class ViewController;
}  // namespace pf::ui

namespace app {

// The side menu's sections and rows, built once when the menu is made, and what a tapped row
// does. Rows are dictionaries whose keys count only with the value type they must have.
class SideViewModel {
public:
    static constexpr double kHeaderViewHeight = 25.0;
    static constexpr double kDefaultRowHeight = 46.0;
    static constexpr const char* kContactURLKey = "premium_support_contact_url";
    static constexpr const char* kHelpURLKey = "premium_support_help_url";

    using Row = pf::Dictionary;
    // A screen to present, a block to run, or nothing.
    using Action = std::variant<std::monostate, std::shared_ptr<pf::ui::ViewController>, std::function<void()>>;

    explicit SideViewModel(SideMenuSource source);

    const std::vector<std::vector<Row>>& sections() const { return sections_; }
    const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }
    const Row* rowAt(const pf::ui::IndexPath& indexPath) const;
    std::string currentLocationName() const { return source_.currentLocationName ? source_.currentLocationName() : std::string(); }

    std::shared_ptr<pf::ui::View> headerViewForTableView(pf::ui::TableView& tableView, int section);
    double headerHeightForSection(int section) const;
    double rowHeightAtIndexPath(const pf::ui::IndexPath& indexPath) const;
    std::shared_ptr<pf::ui::TableViewCell> cellForTableView(pf::ui::TableView& tableView, const pf::ui::IndexPath& indexPath);
    Action rowActionAtIndexPath(const pf::ui::IndexPath& indexPath);

    // The address with one "%@" replaced by `language`; the rest stays as written.
    static std::string addressWithLanguage(const std::string& address, const std::string& language);

private:
    void build();
    std::optional<Row> newsRow() const;
    std::shared_ptr<pf::ui::ViewController> screenForAddress(const Row& row);
    static std::shared_ptr<pf::ui::ViewController> wrapped(std::shared_ptr<pf::ui::ViewController> screen);

    SideMenuSource source_;
    std::vector<std::vector<Row>> sections_;
    std::vector<std::string> sectionTitles_;
    std::map<int, std::shared_ptr<pf::ui::View>> sectionHeaderViews_;
};

}  // namespace app
