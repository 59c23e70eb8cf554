#pragma once

#include <string>
#include <vector>

namespace symbolart {

// The layer names of a symbol set: every layer a symbol code can ask for.
class SymbolNames {
public:
    // "sun", "moon1"–"moon8", "cloud1"–"cloud8", "prec" + kind 1–4, intensity 1–3, shower 0/1 and
    // thunder 0/2 (each also with "noshadow_"), "prec9991", "prec9999", "warn1"–"warn9", "storm".
    static std::vector<std::string> all();
};

}  // namespace symbolart
