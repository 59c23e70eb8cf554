/*
 * Supplies the table and owner that the pull-to-refresh tests drag. PullOwner is data source and
 * delegate of its table, passes scroll events on to the header and, once attached, answers the
 * header's questions from public fields that a test sets beforehand. A test calls pull and then
 * reads the header's state and the trigger count.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/shell/interface/PullToRefreshHeaderView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"

namespace interfacetest {

// An owner as the screens are: a table of rows with the header above its first row, scroll
// events forwarded, answers set by the test.
class PullOwner : public app::PullToRefreshHeaderDelegate,
                  public pf::ui::TableViewDataSource,
                  public pf::ui::TableViewDelegate {
public:
    explicit PullOwner(int rows = 20, double width = 375, double height = 400) : rows_(rows) {
        table = std::make_shared<pf::ui::TableView>(pf::Rect{0, 0, width, height});
        table->setBackgroundColor(pf::Color{0.16, 0.36, 0.58, 1});
        table->setDataSource(this);
        table->setDelegate(this);
        // The height of 0 does not matter: the header places itself in the 70 points above the
        // content.
        header = std::make_shared<app::PullToRefreshHeaderView>(pf::Rect{0, 0, width, 0});
        table->addSubview(header);
    }
    ~PullOwner() override {
        // The table is shared and may outlive this owner, so it must not keep pointers to it.
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }

    // Makes this owner the header's delegate (held weakly, as the header holds it).
    void attach() { header->setDelegate(handle_); }

    // ---- The header's questions ----
    void refreshHeaderDidTriggerRefresh(app::PullToRefreshHeaderView& h) override {
        ++triggers;
        loading = true;
        // Reports the end while the header is still inside its trigger call, as a reload that
        // needs no waiting would.
        if (finishInsideTrigger) {
            loading = false;
            h.refreshScrollViewDataSourceDidFinishLoading(*table);
        }
    }
    bool refreshHeaderDataSourceIsLoading(app::PullToRefreshHeaderView&) override { return loading; }
    // The outer optional empty means no answer, the inner one empty means no update so far.
    std::optional<std::optional<pf::Date>> refreshHeaderDataSourceLastUpdated(app::PullToRefreshHeaderView&) override {
        return lastUpdated;
    }
    // Empty means the question is not answered, and the header then goes ahead as for true.
    std::optional<bool> refreshHeaderShouldStartUpdating(app::PullToRefreshHeaderView&) override { return shouldStart; }

    // ---- The table ----
    int numberOfRowsInSection(pf::ui::TableView&, int) override { return rows_; }
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& t, const pf::ui::IndexPath& path) override {
        auto cell = t.dequeueReusableCellWithIdentifier("Row");
        if (!cell) cell = std::make_shared<pf::ui::TableViewCell>(pf::ui::TableViewCell::Style::Default, "Row");
        cell->textLabel().setText("Row " + std::to_string(path.row + 1));
        return cell;
    }
    void scrollViewDidScroll(pf::ui::ScrollView& s) override { header->refreshScrollViewDidScroll(s); }
    void scrollViewDidEndDragging(pf::ui::ScrollView& s, bool) override { header->refreshScrollViewDidEndDragging(s); }

    // A drag through the offsets given (each a pull of that many points), then released.
    void pull(const std::vector<double>& offsets, bool release = true) {
        table->beginDragging();
        // Offsets are negative when pulled down, so −80 becomes a drag to 80. Positions count from
        // the start of the drag and do not add up.
        for (double y : offsets) table->dragTo({0, -y});
        if (release) table->endDragging({0, 0});
    }

    std::shared_ptr<pf::ui::TableView> table;
    std::shared_ptr<app::PullToRefreshHeaderView> header;
    int triggers = 0;
    bool loading = false;
    bool finishInsideTrigger = false;
    std::optional<std::optional<pf::Date>> lastUpdated;
    std::optional<bool> shouldStart;

private:
    int rows_;
    // The deleter does nothing because the handle does not own the object, which tests keep on the
    // stack; it exists to give the header something to hold weakly.
    std::shared_ptr<PullOwner> handle_{this, [](PullOwner*) {}};
};

}  // namespace interfacetest
