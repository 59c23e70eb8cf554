/*
 * Builds the list of layer names, 125 in all: 17 for sun, moon and cloud, 96 precipitation
 * combinations, 2 special codes, 9 warnings and the storm mark. SymbolPainter must know each of
 * them, because the tool stops at the first name it cannot draw.
 */
#include "tools/symbol-art/SymbolNames.h"

namespace symbolart {

std::vector<std::string> SymbolNames::all() {
    std::vector<std::string> names{"sun"};
    for (int phase = 1; phase <= 8; ++phase) names.push_back("moon" + std::to_string(phase));
    for (int cloud = 1; cloud <= 8; ++cloud) names.push_back("cloud" + std::to_string(cloud));
    for (const std::string prefix : {"", "noshadow_"}) {
        for (int kind = 1; kind <= 4; ++kind) {
            for (int intensity = 1; intensity <= 3; ++intensity) {
                for (const int shower : {0, 1}) {
                    for (const int thunder : {0, 2}) {
                        // Kind 2, intensity 3, a shower with thunder ends in "prec2312".
                        names.push_back(prefix + "prec" + std::to_string(kind) + std::to_string(intensity) +
                                        std::to_string(shower) + std::to_string(thunder));
                    }
                }
            }
        }
    }
    names.insert(names.end(), {"prec9991", "prec9999"});
    for (int level = 1; level <= 9; ++level) names.push_back("warn" + std::to_string(level));
    names.push_back("storm");
    return names;
}

}  // namespace symbolart
