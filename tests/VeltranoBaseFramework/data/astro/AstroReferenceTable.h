#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace astrotest {

// One row of a reference table under tests/fixtures/astro, by column name.
using ReferenceRow = std::map<std::string, std::string>;

// The tables are plain CSV with '#' comment lines and a header; no field holds a comma.
inline std::vector<ReferenceRow> readReferenceTable(const std::string& name) {
    std::ifstream in(testsupport::TestEnvironment::fixture("astro/" + name));
    std::vector<ReferenceRow> rows;
    std::vector<std::string> header;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        if (header.empty()) {
            header = fields;
            continue;
        }
        ReferenceRow row;
        for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

inline double number(const ReferenceRow& row, const std::string& column) { return std::stod(row.at(column)); }

}  // namespace astrotest
