/*
 * Supplies the building blocks for timing lunar phases and a signed percentage for displaying the
 * current one. The free functions are polynomials in k and T, which the caller must choose for the
 * same lunation, plus a sum of small periodic corrections in days. The displayed percentage takes
 * a separate path, through the moon position in AstroCalculations.
 */
#include "VeltranoBaseFramework/data/astro/MoonCalculations.h"

#include <cmath>

#include "VeltranoBaseFramework/data/astro/AstroCalculations.h"
#include "platform/foundation/Calendar.h"

namespace vbase {

namespace {

constexpr double kRadiansPerDegree = 0.0174532925199433;

// Amplitude in days, phase in degrees, and degrees added per unit of k.
struct PeriodicTerm {
    double amplitude;
    double phase;
    double perLunation;
};

// Meeus's fourteen planetary arguments A2 to A14 (A1 carries a T² term of its own).
constexpr PeriodicTerm kSharedTerms[] = {
    {0.000165, 251.88, 0.016321}, {0.000164, 251.83, 26.651886}, {0.000126, 349.42, 36.412478},
    {0.000110, 84.66, 18.206239}, {0.000062, 141.74, 53.303771}, {0.000060, 207.14, 2.453732},
    {0.000056, 154.84, 7.306860}, {0.000047, 34.52, 27.261239},  {0.000042, 207.19, 0.121824},
    {0.000040, 291.34, 1.844379}, {0.000037, 161.72, 24.198154}, {0.000035, 239.56, 25.513099},
    {0.000023, 331.55, 3.592518},
};

}  // namespace

double varJDE(double k, double T) {
    return 2451550.09765 + 29.530588853 * k + 0.0001337 * T * T - 0.00000015 * T * T * T +
           0.00000000073 * T * T * T * T;
}

double varM(double k, double T) { return 2.5534 + 29.10535669 * k - 0.0000218 * T * T - 0.00000011 * T * T * T; }

// Grows far past 360, to about 38783 at k = 100. It is left unreduced because cs and sn are
// periodic.
double varM1(double k, double T) {
    return 201.5643 + 385.81693528 * k + 0.0107438 * T * T + 0.00001239 * T * T * T - 0.000000058 * T * T * T * T;
}

double varF(double k, double T) {
    return 160.7108 + 390.67050274 * k - 0.0016341 * T * T - 0.00000227 * T * T * T + 0.000000011 * T * T * T * T;
}

double varO(double k, double T) { return 124.7746 - 1.5637558 * k + 0.0020691 * T * T + 0.00000215 * T * T * T; }

double varE(double T) { return 1.0 - 0.002516 * T - 0.0000074 * T * T; }

// Takes T before k, the reverse of the var functions, and both are doubles, so a swap compiles
// silently. All amplitudes together move the result by less than two minutes.
double correction(double jde, double T, double k) {
    double result = jde + 0.000325 * sn(299.77 + 0.107408 * k - 0.009173 * T * T);
    for (const PeriodicTerm& term : kSharedTerms) {
        result += term.amplitude * sn(term.phase + term.perLunation * k);
    }
    return result;
}

double cs(double degrees) { return std::cos(degrees * kRadiansPerDegree); }
double sn(double degrees) { return std::sin(degrees * kRadiansPerDegree); }

double MoonCalculations::currentMoonForDate(pf::Date date) {
    // The phase is the same everywhere: reckoned at 0°, 0°, a place there always is.
    const double age = AstroCalculations::moonPositionWithDate(date, {0.0, 0.0, 0.0}).value_or(FullCoordinates{}).moonAge;
    const double halves = age / 180.0;
    // The second half of the lunation counts up from -100 towards 0, so the value jumps at full
    // moon: 180 degrees gives 100, 190 about -94.4. An age rounded up to 360 gives 0.
    return halves <= 1.0 ? halves * 100.0 : (halves - 2.0) * 100.0;
}

double MoonCalculations::gen_julian(pf::Date date) { return AstroCalculations::fastJulian(date); }

double MoonCalculations::var_k(pf::Date date, double timezone) {
    pf::Calendar calendar;
    const pf::Calendar::Components fields = calendar.components(date);
    const double minute = fields.minute.value_or(0);
    const double hour = fields.hour.value_or(0);
    const double day = fields.day.value_or(1);
    const double month = fields.month.value_or(1);
    const double year = fields.year.value_or(1970);
    // Approximates the year as 365 days and months as 30.4. For midnight on 1 July 2010 with
    // timezone 0 the fraction is 183.4 / 365, and k comes to about 129.90.
    const double yearFraction = (minute / 1440.0 + hour / 24.0 + day + timezone / 24.0 + (month - 1.0) * 30.4) / 365.0;
    return (yearFraction + year - 2000.0) * 12.3685;
}

}  // namespace vbase
