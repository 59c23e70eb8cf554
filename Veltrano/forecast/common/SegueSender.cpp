#include "Veltrano/forecast/common/SegueSender.h"

#include "platform/ui/table/TableView.h"

namespace app {

std::optional<pf::ui::IndexPath> SegueSender::rowOf(pf::ui::TableView& table, const void* sender) {
    if (!sender) return std::nullopt;
    // Only an address the table itself handed out is read as a cell.
    for (const auto& cell : table.visibleCells()) {
        if (static_cast<const void*>(static_cast<const pf::ui::TableViewCell*>(cell.get())) == sender) {
            return table.indexPathForCell(*cell);
        }
    }
    return std::nullopt;
}

}  // namespace app
