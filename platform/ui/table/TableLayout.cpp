/*
 * Turns the heights of a table's parts into running y positions once, in the constructor, and
 * answers every later question from them. Negative heights count as zero, so positions never
 * decrease from top to bottom; the binary searches in rowAt and rowsIn depend on that order.
 */
#include "platform/ui/table/TableLayout.h"

#include <algorithm>

namespace pf::ui {

TableLayout::TableLayout(double tableHeader, std::vector<Section> sections, double tableFooter, double width)
    : tableHeader_(std::max(0.0, tableHeader)), tableFooter_(std::max(0.0, tableFooter)), width_(width) {
    double y = tableHeader_;
    sections_.reserve(sections.size());
    for (const Section& section : sections) {
        // With a table header of 10, a section header of 20, rows of 44, 0 and 30 and a footer of
        // 5, top is 10, rowTops is 30, 74, 74, 104, and the next section starts at 109.
        Placed placed{y, std::max(0.0, section.header), {}, std::max(0.0, section.footer)};
        y += placed.header;
        placed.rowTops.reserve(section.rows.size() + 1);
        for (const double row : section.rows) {
            placed.rowTops.push_back(y);
            y += std::max(0.0, row);
        }
        // The extra entry gives the last row its bottom edge and keeps rowTops non-empty even for
        // a section without rows.
        placed.rowTops.push_back(y);
        y += placed.footer;
        sections_.push_back(std::move(placed));
    }
    height_ = y + tableFooter_;
}

const TableLayout::Placed* TableLayout::placed(int section) const {
    if (section < 0 || section >= numberOfSections()) return nullptr;
    return &sections_[static_cast<std::size_t>(section)];
}

int TableLayout::numberOfRows(int section) const {
    const Placed* p = placed(section);
    return p ? static_cast<int>(p->rowTops.size()) - 1 : 0;
}

bool TableLayout::contains(const IndexPath& indexPath) const {
    // A section out of range has 0 rows, so it fails here too, and rowRect can index without
    // further checks.
    return indexPath.row >= 0 && indexPath.row < numberOfRows(indexPath.section);
}

Rect TableLayout::rowRect(const IndexPath& indexPath) const {
    if (!contains(indexPath)) return {};
    const auto& tops = sections_[static_cast<std::size_t>(indexPath.section)].rowTops;
    const auto r = static_cast<std::size_t>(indexPath.row);
    return {0, tops[r], width_, tops[r + 1] - tops[r]};
}

Rect TableLayout::headerRect(int section) const {
    const Placed* p = placed(section);
    return p ? Rect{0, p->top, width_, p->header} : Rect{};
}

Rect TableLayout::footerRect(int section) const {
    const Placed* p = placed(section);
    return p ? Rect{0, p->rowTops.back(), width_, p->footer} : Rect{};
}

Rect TableLayout::sectionRect(int section) const {
    const Placed* p = placed(section);
    return p ? Rect{0, p->top, width_, p->rowTops.back() + p->footer - p->top} : Rect{};
}

std::optional<IndexPath> TableLayout::rowAt(double y) const {
    // The last section that starts at or above y.
    auto s = std::upper_bound(sections_.begin(), sections_.end(), y, [](double v, const Placed& p) { return v < p.top; });
    if (s == sections_.begin()) return std::nullopt;  // in the table header
    --s;
    const auto& tops = s->rowTops;
    if (y >= tops.back()) return std::nullopt;  // in the footer, or past it
    // The search passes all tops equal to y, so a row of no height is never hit: with tops 30, 74,
    // 74, 104, y = 74 gives row 2, not row 1.
    auto r = std::upper_bound(tops.begin(), tops.end(), y);
    if (r == tops.begin()) return std::nullopt;  // in the header
    const auto row = static_cast<int>(r - tops.begin()) - 1;
    return IndexPath{static_cast<int>(s - sections_.begin()), row};
}

std::vector<IndexPath> TableLayout::rowsIn(double minY, double maxY) const {
    std::vector<IndexPath> rows;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const auto& tops = sections_[s].rowTops;
        // Sections that only touch the band are left out, as an edge in common is no overlap.
        if (tops.back() <= minY || tops.front() >= maxY) continue;
        // First row whose bottom lies below minY.
        auto first = std::upper_bound(tops.begin() + 1, tops.end(), minY);
        // Here `it` is a row's bottom and `it - 1` its top. For tops 30, 74, 74, 104 and a band
        // from 50 to 80, the result is rows 0 and 2; row 1 has no height.
        for (auto it = first; it != tops.end() && *(it - 1) < maxY; ++it) {
            if (*it > *(it - 1)) rows.push_back({static_cast<int>(s), static_cast<int>(it - tops.begin()) - 1});
        }
    }
    return rows;
}

}  // namespace pf::ui
