#pragma once

namespace pf::ui {
class TableViewCell;
}

namespace app {

// The set-up every day and hour row of both looks starts with: the select colour behind a chosen
// row, and no separator inset or layout margins of its own.
class RowLook {
public:
    RowLook() = delete;

    static void apply(pf::ui::TableViewCell& row);
};

}  // namespace app
