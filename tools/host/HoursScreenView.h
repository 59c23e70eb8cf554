#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/view/View.h"

namespace host {

// A phone-wide screen of the coming hours: a picture across the top (a labelled box when there
// is none) and under it a plain table of one row per hour, tall enough to show every row.
class HoursScreenView : public pf::ui::View, public pf::ui::TableViewDataSource {
public:
    static constexpr double kWidth = 375;
    static constexpr double kRowHeight = 52;

    struct Row {
        std::string time;
        std::string temperature;
        std::string summary;
        std::string details;
    };

    HoursScreenView(std::string title, std::vector<Row> rows, std::shared_ptr<const pf::Image> picture);
    ~HoursScreenView() override;

    pf::ui::TableView& table() const { return *table_; }

    int numberOfRowsInSection(pf::ui::TableView& table, int section) override;
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                const pf::ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(pf::ui::TableView& table, int section) override;

private:
    std::string title_;
    std::vector<Row> rows_;
    std::shared_ptr<pf::ui::TableView> table_;
};

}  // namespace host
