#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/table/IndexPath.h"

namespace pf::ui {

// The changes of one block of table (or collection) updates, and the check that the data
// source's new counts follow from them. Deletions, reloads and the sources of moves name rows as
// they were before the block; insertions and the targets of moves name rows as they are after it.
class TableUpdate {
public:
    // The name of the exception a block that does not add up raises.
    static constexpr const char* kInconsistencyException = "InternalInconsistencyException";

    // Where the rows that stay go; reloaded rows and rows of reloaded sections are not among them.
    struct Outcome {
        std::map<IndexPath, IndexPath> kept;
        std::vector<int> counts;
    };

    void insertRows(const std::vector<IndexPath>& rows) { inserted_.insert(rows.begin(), rows.end()); }
    void deleteRows(const std::vector<IndexPath>& rows) { deleted_.insert(rows.begin(), rows.end()); }
    void reloadRows(const std::vector<IndexPath>& rows) { reloaded_.insert(rows.begin(), rows.end()); }
    void moveRow(const IndexPath& from, const IndexPath& to) { moves_.emplace_back(from, to); }
    void insertSections(const std::vector<int>& sections) { insertedSections_.insert(sections.begin(), sections.end()); }
    void deleteSections(const std::vector<int>& sections) { deletedSections_.insert(sections.begin(), sections.end()); }
    void reloadSections(const std::vector<int>& sections) { reloadedSections_.insert(sections.begin(), sections.end()); }
    bool isEmpty() const;

    // Raises kInconsistencyException (with the section and the counts in its user info) when
    // `after` does not follow from `before` and the changes, or a change names a row that is not there.
    Outcome resolve(const std::vector<int>& before, const std::vector<int>& after) const;

private:
    std::vector<int> sectionMap(const std::vector<int>& before, const std::vector<int>& after) const;
    void checkRows(const std::vector<int>& before) const;
    void resolveSection(int from, int to, const std::vector<int>& before, const std::vector<int>& after,
                        Outcome& outcome) const;

    std::set<IndexPath> inserted_;
    std::set<IndexPath> deleted_;
    std::set<IndexPath> reloaded_;
    std::vector<std::pair<IndexPath, IndexPath>> moves_;
    std::set<int> insertedSections_;
    std::set<int> deletedSections_;
    std::set<int> reloadedSections_;
};

}  // namespace pf::ui
