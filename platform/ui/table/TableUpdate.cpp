/*
 * Checks a batch of table changes against the row counts before and after it, and works out where
 * the surviving rows end up. resolve maps old sections to new ones, checks the rows named by their
 * old position, then takes the surviving sections in turn, each adding to the same Outcome.
 * Deletes, reloads and move sources use the numbering before the update; inserts and move targets
 * use the one after it. A failed check throws, so the caller gets no partial Outcome.
 */
#include "platform/ui/table/TableUpdate.h"

#include <algorithm>

#include "platform/foundation/Exception.h"

namespace pf::ui {
namespace {

// As this never returns, code after a failed check can rely on the condition having held.
[[noreturn]] void inconsistent(const std::string& reason, Dictionary info = {}) {
    throw Exception(TableUpdate::kInconsistencyException, reason, std::move(info));
}

std::string str(long long value) { return std::to_string(value); }

}  // namespace

bool TableUpdate::isEmpty() const {
    return inserted_.empty() && deleted_.empty() && reloaded_.empty() && moves_.empty() && insertedSections_.empty() &&
           deletedSections_.empty() && reloadedSections_.empty();
}

// Old section → new section (-1 for deleted ones): the sections that stay fill, in order, the
// places the inserted ones leave free.
std::vector<int> TableUpdate::sectionMap(const std::vector<int>& before, const std::vector<int>& after) const {
    const auto oldCount = static_cast<int>(before.size());
    const auto newCount = static_cast<int>(after.size());
    // Deleted sections are compared with the old count and inserted ones with the new count,
    // because each set uses its own numbering.
    for (const int s : deletedSections_) {
        if (s < 0 || s >= oldCount) {
            inconsistent("attempt to delete section " + str(s) + ", but there are only " + str(oldCount) +
                         " sections before the update");
        }
    }
    for (const int s : insertedSections_) {
        if (s < 0 || s >= newCount) {
            inconsistent("attempt to insert section " + str(s) + " but there are only " + str(newCount) +
                         " sections after the update");
        }
    }
    // Once this holds and the indices are in range, the surviving sections exactly fill the free
    // places, so a mapped value can index `after` directly.
    const auto expected = oldCount - static_cast<int>(deletedSections_.size()) + static_cast<int>(insertedSections_.size());
    if (expected != newCount) {
        inconsistent("Invalid update: invalid number of sections. The number of sections contained in the table view "
                     "after the update (" + str(newCount) + ") must be equal to the number of sections contained in "
                     "the table view before the update (" + str(oldCount) + "), plus or minus the number of sections "
                     "inserted or deleted (" + str(static_cast<long long>(insertedSections_.size())) + " inserted, " +
                         str(static_cast<long long>(deletedSections_.size())) + " deleted).",
                     Dictionary{{"before", Value(static_cast<long long>(oldCount))},
                                {"after", Value(static_cast<long long>(newCount))}});
    }
    // With 4 sections before, section 1 deleted and a new section 0 inserted, the map is 1, -1, 2,
    // 3: old section 0 makes way for the new one, and old section 2 stays at 2 because the two
    // changes cancel out.
    std::vector<int> map(before.size(), -1);
    int next = 0;
    for (int s = 0; s < oldCount; ++s) {
        if (deletedSections_.contains(s)) continue;
        while (insertedSections_.contains(next)) ++next;
        map[static_cast<std::size_t>(s)] = next++;
    }
    return map;
}

// Covers only positions in the old numbering. Insert and move targets are compared with the new
// counts in resolveSection.
void TableUpdate::checkRows(const std::vector<int>& before) const {
    const auto check = [&](const IndexPath& row, const char* what) {
        const bool section = row.section >= 0 && row.section < static_cast<int>(before.size());
        // A section that does not exist counts as having 0 rows, so the one message serves for a
        // bad section and a bad row.
        const int count = section ? before[static_cast<std::size_t>(row.section)] : 0;
        if (section && row.row >= 0 && row.row < count) return;
        inconsistent(std::string("attempt to ") + what + " row " + str(row.row) + " from section " + str(row.section) +
                     " which only contains " + str(count) + " rows before the update");
    };
    for (const IndexPath& row : deleted_) check(row, "delete");
    for (const IndexPath& row : reloaded_) check(row, "reload");
    for (const auto& [from, to] : moves_) {
        check(from, "move");
        // Such a row would be counted as leaving its section twice and upset the row sum in
        // resolveSection.
        if (deleted_.contains(from)) inconsistent("attempt to delete and move the same row (" + str(from.row) + ")");
    }
}

TableUpdate::Outcome TableUpdate::resolve(const std::vector<int>& before, const std::vector<int>& after) const {
    const std::vector<int> map = sectionMap(before, after);
    checkRows(before);
    Outcome outcome;
    outcome.counts = after;
    for (std::size_t s = 0; s < map.size(); ++s) {
        // Deleted sections map to -1 and are passed over. Their rows get no entry in `kept`,
        // unless a move takes them to a surviving section.
        if (map[s] >= 0) resolveSection(static_cast<int>(s), map[s], before, after, outcome);
    }
    return outcome;
}

// Settles one surviving section, known as `from` in the old numbering and `to` in the new. It
// first collects the new places already spoken for and the old rows that go away, then checks the
// row sum, and last pairs the remaining old rows with the remaining places in order.
void TableUpdate::resolveSection(int from, int to, const std::vector<int>& before, const std::vector<int>& after,
                                 Outcome& outcome) const {
    const int newCount = after[static_cast<std::size_t>(to)];
    std::set<int> taken;
    int inserted = 0, deleted = 0, movedIn = 0, movedOut = 0;
    for (const IndexPath& row : inserted_) {
        if (row.section != to) continue;
        if (row.row < 0 || row.row >= newCount) {
            inconsistent("attempt to insert row " + str(row.row) + " into section " + str(to) + ", but there are only " +
                         str(newCount) + " rows in section " + str(to) + " after the update");
        }
        taken.insert(row.row);
        ++inserted;
    }
    std::set<int> leaving;
    for (const IndexPath& row : deleted_) {
        if (row.section != from) continue;
        leaving.insert(row.row);
        ++deleted;
    }
    for (const auto& [source, target] : moves_) {
        // A move within one section passes both tests and counts once out and once in, so it
        // leaves the sum unchanged.
        if (source.section == from) {
            leaving.insert(source.row);
            ++movedOut;
        }
        if (target.section != to) continue;
        if (target.row < 0 || target.row >= newCount) {
            inconsistent("attempt to move row " + str(source.row) + " to row " + str(target.row) + " of section " +
                         str(to) + ", which only has " + str(newCount) + " rows after the update");
        }
        taken.insert(target.row);
        ++movedIn;
    }
    const int oldCount = before[static_cast<std::size_t>(from)];
    const bool reloadedSection = reloadedSections_.contains(from);
    // For example, 5 rows with 1 deleted and 2 inserted must give 6. A reloaded section is exempt,
    // so its row count may change without matching inserts or deletes.
    if (!reloadedSection && oldCount - deleted - movedOut + inserted + movedIn != newCount) {
        inconsistent(
            "Invalid update: invalid number of rows in section " + str(to) + ". The number of rows contained in an "
            "existing section after the update (" + str(newCount) + ") must be equal to the number of rows contained "
            "in that section before the update (" + str(oldCount) + "), plus or minus the number of rows inserted or "
            "deleted from that section (" + str(inserted) + " inserted, " + str(deleted) + " deleted) and plus or minus "
            "the number of rows moved into or out of that section (" + str(movedIn) + " moved in, " + str(movedOut) +
                " moved out).",
            Dictionary{{"section", Value(static_cast<long long>(to))},
                       {"before", Value(static_cast<long long>(oldCount))},
                       {"after", Value(static_cast<long long>(newCount))},
                       {"inserted", Value(static_cast<long long>(inserted))},
                       {"deleted", Value(static_cast<long long>(deleted))},
                       {"movedIn", Value(static_cast<long long>(movedIn))},
                       {"movedOut", Value(static_cast<long long>(movedOut))}});
    }
    // No old row is carried over into a reloaded section, though the range checks above still
    // applied to it.
    if (reloadedSection) return;
    // Moves are recorded by the section they arrive in, which also catches rows coming from other
    // sections, deleted ones included.
    for (const auto& [source, target] : moves_) {
        if (target.section == to) outcome.kept[source] = target;
    }
    // With 4 old rows, row 1 deleted and a new row 0 inserted, `taken` is {0} and `leaving` is
    // {1}: old rows 0, 2 and 3 go to 1, 2 and 3.
    int slot = 0;
    for (int row = 0; row < oldCount; ++row) {
        if (leaving.contains(row)) continue;
        while (taken.contains(slot)) ++slot;
        const IndexPath old{from, row};
        // A reloaded row is not kept but still uses up its slot; otherwise the rows after it would
        // land one place too high.
        if (!reloaded_.contains(old)) outcome.kept[old] = {to, slot};
        ++slot;
    }
}

}  // namespace pf::ui
