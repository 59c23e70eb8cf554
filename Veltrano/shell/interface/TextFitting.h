#pragma once

#include <string>

#include "platform/graphics/Rect.h"
#include "platform/graphics/text/Font.h"

namespace app {

// The single-line text helpers the title views draw with.
class TextFitting {
public:
    TextFitting() = delete;
    static constexpr int kTries = 5;

    // The first of `start`, `start` − 1, … (five tries) at which `text` fits `rect`, else
    // `start` − 5 whether it fits or not.
    static double fontSizeForText(const std::string& text, const pf::Rect& rect, double start, pf::Font::Weight weight);
    static pf::Size sizeOfText(const std::string& text, const pf::Font& font);
    // From the top of the line to its baseline.
    static double baselineOf(const pf::Font& font);
};

}  // namespace app
