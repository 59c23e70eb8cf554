#pragma once

#include <compare>

namespace pf::ui {

// A row (or a collection's item) in a section; ordered by section, then row.
struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath forRow(int row, int section) { return {section, row}; }
    static IndexPath forItem(int item, int section) { return {section, item}; }
    int item() const { return row; }

    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace pf::ui
