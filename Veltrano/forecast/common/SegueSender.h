#pragma once

#include <optional>

#include "platform/ui/table/IndexPath.h"

namespace pf::ui {
class TableView;
}

namespace app {

// What a segue's untyped sender is to a forecast screen: one of its table's rows on screen, or
// nothing of its own (a button, another table's row, a value).
class SegueSender {
public:
    SegueSender() = delete;

    // The row of `table` whose cell `sender` points at; none when it points at no cell on show.
    static std::optional<pf::ui::IndexPath> rowOf(pf::ui::TableView& table, const void* sender);
};

}  // namespace app
