#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pf {

// How a store file is opened. Pragmas run right after the file is opened, in order:
// {"journal_mode", "DELETE"} keeps a rollback journal instead of a write-ahead log.
// Names and values are identifiers or numbers from code, never from data.
struct StoreOptions {
    std::vector<std::pair<std::string, std::string>> pragmas;
};

}  // namespace pf
