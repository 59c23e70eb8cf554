#pragma once

#include "platform/graphics/Color.h"

namespace app {

// The application's palette. Every member is one colour made on first use and kept for the life
// of the process; several members hand out the very same object as another, so a screen may
// compare by address. Safe to read from any thread.
class Colors {
public:
    Colors() = delete;

    static const pf::Color& tint();
    static const pf::Color& header();
    static const pf::Color& background();
    static const pf::Color& barTint();
    static const pf::Color& daytime();
    static const pf::Color& nighttime();
    static const pf::Color& obsDaytime();
    static const pf::Color& obsNighttime();
    static const pf::Color& dayWeekend();
    static const pf::Color& dayNormal();
    static const pf::Color& tableSeparator();
    static const pf::Color& popoverBackground();
    static const pf::Color& ovYellow();
    static const pf::Color& rain();
    static const pf::Color& select();
    static const pf::Color& midnightBlue();
    static const pf::Color& alertLevel1();
    static const pf::Color& alertLevel2();
    static const pf::Color& alertLevel3();
    static const pf::Color& windThemeLow();
    static const pf::Color& windThemeRed();
    static const pf::Color& windThemeYellow();
    static const pf::Color& windThemeGreen();
    static const pf::Color& windThemeMax();
    static const pf::Color& windThemeBorderNormal();
    static const pf::Color& windThemeBorderDark();

    // The palette's blue hue, stored as degrees over 359 (not 360).
    static constexpr double kBlueHue = 207.0 / 359.0;
};

}  // namespace app
