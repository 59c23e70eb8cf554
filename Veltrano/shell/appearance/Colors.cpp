/*
 * Builds the palette from two small helpers, one for 0 to 255 channel values and one for shades of
 * a single blue. Accessors with a static of their own own a colour; the others forward to another
 * accessor and return its reference. Changing an owning accessor therefore also changes those that
 * forward to it.
 */
#include "Veltrano/shell/appearance/Colors.h"

namespace app {

namespace {

// Dividing by 255.0 keeps the fraction that integer division would drop: 82 becomes about 0.32.
// The result is fully opaque.
pf::Color rgb(int red, int green, int blue) { return {red / 255.0, green / 255.0, blue / 255.0, 1.0}; }

// Hue and full saturation are fixed, so shades made here differ in brightness alone.
pf::Color blue(double brightness) { return pf::Color::colorWithHue(Colors::kBlueHue, 1.0, brightness, 1.0); }

}  // namespace

// Function-local statics: C++ makes each exactly once, also when threads race for it.
const pf::Color& Colors::tint() {
    static const pf::Color colour = pf::Color::whiteColor();
    return colour;
}
const pf::Color& Colors::header() {
    static const pf::Color colour = rgb(0, 82, 169);
    return colour;
}
const pf::Color& Colors::background() {
    // Brightness 0.75 at this hue comes to roughly red 0, green 103, blue 191 on the 255 scale.
    static const pf::Color colour = blue(0.75);
    return colour;
}
// Forwards rather than copies, so the address equals that of background().
const pf::Color& Colors::barTint() { return background(); }
const pf::Color& Colors::daytime() { return background(); }
const pf::Color& Colors::nighttime() {
    static const pf::Color colour = rgb(0, 80, 160);
    return colour;
}
// Two steps: this asks daytime(), which asks background(), so all three return one object.
const pf::Color& Colors::obsDaytime() { return daytime(); }
const pf::Color& Colors::obsNighttime() { return nighttime(); }
const pf::Color& Colors::dayWeekend() { return header(); }
const pf::Color& Colors::dayNormal() { return background(); }
const pf::Color& Colors::tableSeparator() {
    static const pf::Color colour = rgb(0, 70, 128);
    return colour;
}
const pf::Color& Colors::popoverBackground() { return background(); }
const pf::Color& Colors::ovYellow() {
    static const pf::Color colour = rgb(255, 221, 0);
    return colour;
}
const pf::Color& Colors::rain() {
    static const pf::Color colour = rgb(64, 191, 255);
    return colour;
}
// Shares the object of rain(); giving one a new value here gives it to both.
const pf::Color& Colors::select() { return rain(); }
const pf::Color& Colors::midnightBlue() {
    static const pf::Color colour = rgb(0, 49, 89);
    return colour;
}
const pf::Color& Colors::alertLevel1() {
    static const pf::Color colour = rgb(255, 186, 0);
    return colour;
}
const pf::Color& Colors::alertLevel2() {
    static const pf::Color colour = rgb(255, 114, 13);
    return colour;
}
const pf::Color& Colors::alertLevel3() {
    static const pf::Color colour = rgb(204, 36, 20);
    return colour;
}
const pf::Color& Colors::windThemeLow() {
    // Fully transparent, so whatever lies behind shows through.
    static const pf::Color colour = pf::Color::clearColor();
    return colour;
}
const pf::Color& Colors::windThemeRed() {
    static const pf::Color colour = rgb(172, 0, 10);
    return colour;
}
const pf::Color& Colors::windThemeYellow() {
    static const pf::Color colour = rgb(225, 223, 3);
    return colour;
}
const pf::Color& Colors::windThemeGreen() {
    static const pf::Color colour = rgb(0, 172, 76);
    return colour;
}
// Equal to windThemeRed but its own object: the wind screens change one without the other.
const pf::Color& Colors::windThemeMax() {
    static const pf::Color colour = rgb(172, 0, 10);
    return colour;
}
const pf::Color& Colors::windThemeBorderNormal() {
    static const pf::Color colour = blue(0.6);
    return colour;
}
const pf::Color& Colors::windThemeBorderDark() {
    // Four fifths of the normal border's brightness, 0.48 against 0.6, in the same hue.
    static const pf::Color colour = blue(0.48);
    return colour;
}

}  // namespace app
