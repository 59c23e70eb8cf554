#pragma once

#include <optional>
#include <vector>

#include "platform/graphics/Rect.h"
#include "platform/ui/table/IndexPath.h"

namespace pf::ui {

// Where everything of a table lies, top to bottom: the table header, then per section its
// header, its rows and its footer, then the table footer. Rows are found by position in
// logarithmic time.
class TableLayout {
public:
    struct Section {
        double header = 0;
        std::vector<double> rows;
        double footer = 0;
    };

    TableLayout() = default;
    TableLayout(double tableHeader, std::vector<Section> sections, double tableFooter, double width);

    double width() const { return width_; }
    double height() const { return height_; }
    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfRows(int section) const;
    bool contains(const IndexPath& indexPath) const;

    // Empty rectangles for what is not there.
    Rect rowRect(const IndexPath& indexPath) const;
    Rect headerRect(int section) const;
    Rect footerRect(int section) const;
    Rect sectionRect(int section) const;
    Rect tableHeaderRect() const { return {0, 0, width_, tableHeader_}; }
    Rect tableFooterRect() const { return {0, height_ - tableFooter_, width_, tableFooter_}; }

    // The row whose band holds y (its top edge included, its bottom edge not).
    std::optional<IndexPath> rowAt(double y) const;
    // Rows of positive height that overlap the band from minY to maxY, in order.
    std::vector<IndexPath> rowsIn(double minY, double maxY) const;

private:
    struct Placed {
        double top = 0;
        double header = 0;
        std::vector<double> rowTops;  // one more than rows: the last is where the footer starts
        double footer = 0;
    };

    const Placed* placed(int section) const;

    std::vector<Placed> sections_;
    double tableHeader_ = 0;
    double tableFooter_ = 0;
    double width_ = 0;
    double height_ = 0;
};

}  // namespace pf::ui
