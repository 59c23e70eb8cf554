#pragma once

#include "platform/foundation/Date.h"

namespace vbase {

// Mean phases of the moon after Meeus (Astronomical Algorithms, first edition): k is the
// lunation number counted from the new moon of 2000 January 6, T Julian centuries from J2000.
// Angles are degrees.
double varJDE(double k, double T);
double varM(double k, double T);
double varM1(double k, double T);
double varF(double k, double T);
double varO(double k, double T);
double varE(double T);
// `jde` plus the additional corrections that all phases share.
double correction(double jde, double T, double k);
double cs(double degrees);
double sn(double degrees);

// The moon phase as the symbols and pages show it.
class MoonCalculations {
public:
    // Percent of the lunation from new moon: 0 new, 50 first quarter, 100 full, -50 last quarter,
    // just below 0 at the lunation's end.
    static double currentMoonForDate(pf::Date date);
    // The Julian day, as AstroCalculations::fastJulian.
    static double gen_julian(pf::Date date);
    // The fractional lunation number of `date` read in the default time zone, shifted by
    // `timezone` hours.
    static double var_k(pf::Date date, double timezone);
};

}  // namespace vbase
