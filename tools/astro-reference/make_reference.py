#!/usr/bin/env python3
"""Makes the reference tables the sun and moon tests compare against.

An independent, more accurate method than the one the framework uses, written once and kept so
the tables can be remade:

* Sun: apparent position after Meeus, Astronomical Algorithms, ch. 25 (higher accuracy, with
  nutation and aberration), dynamical time from the Espenak-Meeus polynomials for Delta T,
  apparent sidereal time (ch. 12). Sunrise and sunset are the instants at which the geometric
  altitude of the sun's centre crosses -0.8333 deg (34' refraction plus 16' semidiameter),
  found by scanning the local calendar day and bisecting each crossing to 0.01 s.
* Moon: geocentric longitude, latitude and distance from the main periodic terms of Meeus
  ch. 47 (tables 47.A and 47.B), illuminated fraction by ch. 48 from the elongation and the
  phase angle.

Run: python3 tools/astro-reference/make_reference.py tests/fixtures/astro
Checks itself against Meeus's worked examples 47.a and 48.a first.
"""

import csv
import math
import os
import sys
from datetime import datetime, timedelta, timezone

D2R = math.pi / 180.0


def julian_day(moment):
    """Julian day (UT) of an aware datetime."""
    return moment.timestamp() / 86400.0 + 2440587.5


def delta_t(year):
    """Seconds TT - UT (Espenak & Meeus, 2006), 1941-2150."""
    if year < 1961:
        t = year - 1950
        return 29.07 + 0.407 * t - t * t / 233 + t ** 3 / 2547
    if year < 1986:
        t = year - 1975
        return 45.45 + 1.067 * t - t * t / 260 - t ** 3 / 718
    if year < 2005:
        t = year - 2000
        return (63.86 + 0.3345 * t - 0.060374 * t ** 2 + 0.0017275 * t ** 3 + 0.000651814 * t ** 4
                + 0.00002373599 * t ** 5)
    if year < 2050:
        t = year - 2000
        return 62.92 + 0.32217 * t + 0.005589 * t * t
    return -20 + 32 * ((year - 1820) / 100) ** 2 - 0.5628 * (2150 - year)


def year_of(jd):
    return 2000.0 + (jd - 2451545.0) / 365.25


def nutation(T):
    """Nutation in longitude and obliquity (deg), the four main terms of ch. 22."""
    omega = (125.04452 - 1934.136261 * T) * D2R
    L = (280.4665 + 36000.7698 * T) * D2R
    Lm = (218.3165 + 481267.8813 * T) * D2R
    dpsi = (-17.20 * math.sin(omega) - 1.32 * math.sin(2 * L) - 0.23 * math.sin(2 * Lm)
            + 0.21 * math.sin(2 * omega)) / 3600.0
    deps = (9.20 * math.cos(omega) + 0.57 * math.cos(2 * L) + 0.10 * math.cos(2 * Lm)
            - 0.09 * math.cos(2 * omega)) / 3600.0
    return dpsi, deps


def mean_obliquity(T):
    return 23.0 + 26.0 / 60 + (21.448 - 46.8150 * T - 0.00059 * T * T + 0.001813 * T ** 3) / 3600.0


def sun_apparent(jde):
    """Apparent ecliptic longitude (deg), distance (AU), true obliquity (deg), nutation (deg)."""
    T = (jde - 2451545.0) / 36525.0
    L0 = 280.46646 + 36000.76983 * T + 0.0003032 * T * T
    M = 357.52911 + 35999.05029 * T - 0.0001537 * T * T
    e = 0.016708634 - 0.000042037 * T - 0.0000001267 * T * T
    Mr = M * D2R
    C = ((1.914602 - 0.004817 * T - 0.000014 * T * T) * math.sin(Mr)
         + (0.019993 - 0.000101 * T) * math.sin(2 * Mr) + 0.000289 * math.sin(3 * Mr))
    true_lon = L0 + C
    nu = (M + C) * D2R
    R = 1.000001018 * (1 - e * e) / (1 + e * math.cos(nu))
    dpsi, deps = nutation(T)
    aberration = -20.4898 / 3600.0 / R
    lam = true_lon + dpsi + aberration
    eps = mean_obliquity(T) + deps
    return lam % 360.0, R, eps, dpsi


def sun_equatorial(jde):
    lam, R, eps, dpsi = sun_apparent(jde)
    lr, er = lam * D2R, eps * D2R
    ra = math.atan2(math.cos(er) * math.sin(lr), math.cos(lr))
    dec = math.asin(math.sin(er) * math.sin(lr))
    return ra, dec, eps, dpsi


def apparent_sidereal_deg(jd_ut, eps, dpsi):
    T = (jd_ut - 2451545.0) / 36525.0
    theta = (280.46061837 + 360.98564736629 * (jd_ut - 2451545.0) + 0.000387933 * T * T
             - T ** 3 / 38710000.0)
    return (theta + dpsi * math.cos(eps * D2R)) % 360.0


def sun_altitude_deg(jd_ut, lat, lon):
    jde = jd_ut + delta_t(year_of(jd_ut)) / 86400.0
    ra, dec, eps, dpsi = sun_equatorial(jde)
    H = apparent_sidereal_deg(jd_ut, eps, dpsi) * D2R + lon * D2R - ra
    phi = lat * D2R
    return math.asin(math.sin(phi) * math.sin(dec) + math.cos(phi) * math.cos(dec) * math.cos(H)) / D2R


SUN_EVENT_ALTITUDE = -(34.0 + 16.0) / 60.0


def sun_events(local_date, offset_minutes, lat, lon):
    """Sunrise and sunset (UTC datetimes, or None) within the local calendar day."""
    zone = timezone(timedelta(minutes=offset_minutes))
    start = datetime(local_date.year, local_date.month, local_date.day, tzinfo=zone)
    jd0 = julian_day(start)
    f = lambda jd: sun_altitude_deg(jd, lat, lon) - SUN_EVENT_ALTITUDE
    step = 5.0 / 1440.0
    rise = set_ = None
    a = jd0
    fa = f(a)
    while a < jd0 + 1.0 - 1e-12:
        b = min(a + step, jd0 + 1.0)
        fb = f(b)
        if (fa < 0) != (fb < 0):
            lo, hi, flo = a, b, fa
            while (hi - lo) * 86400.0 > 0.01:
                mid = (lo + hi) / 2
                fm = f(mid)
                if (fm < 0) == (flo < 0):
                    lo, flo = mid, fm
                else:
                    hi = mid
            moment = datetime.fromtimestamp(((lo + hi) / 2 - 2440587.5) * 86400.0, timezone.utc)
            if fa < 0 and rise is None:
                rise = moment
            elif fa >= 0 and set_ is None:
                set_ = moment
        a, fa = b, fb
    return rise, set_


# Meeus table 47.A: D, M, M', F, sum l (1e-6 deg), sum r (1e-3 km).
MOON_LR = [
    (0, 0, 1, 0, 6288774, -20905355), (2, 0, -1, 0, 1274027, -3699111), (2, 0, 0, 0, 658314, -2955968),
    (0, 0, 2, 0, 213618, -569925), (0, 1, 0, 0, -185116, 48888), (0, 0, 0, 2, -114332, -3149),
    (2, 0, -2, 0, 58793, 246158), (2, -1, -1, 0, 57066, -152138), (2, 0, 1, 0, 53322, -170733),
    (2, -1, 0, 0, 45758, -204586), (0, 1, -1, 0, -40923, -129620), (1, 0, 0, 0, -34720, 108743),
    (0, 1, 1, 0, -30383, 104755), (2, 0, 0, -2, 15327, 10321), (0, 0, 1, 2, -12528, 0),
    (0, 0, 1, -2, 10980, 79661), (4, 0, -1, 0, 10675, -34782), (0, 0, 3, 0, 10034, -23210),
    (4, 0, -2, 0, 8548, -21636), (2, 1, -1, 0, -7888, 24208), (2, 1, 0, 0, -6766, 30824),
    (1, 0, -1, 0, -5163, -8379), (1, 1, 0, 0, 4987, -16675), (2, -1, 1, 0, 4036, -12831),
    (2, 0, 2, 0, 3994, -10445), (4, 0, 0, 0, 3861, -11650), (2, 0, -3, 0, 3665, 14403),
    (0, 1, -2, 0, -2689, -7003), (2, 0, -1, 2, -2602, 0), (2, -1, -2, 0, 2390, 10056),
    (1, 0, 1, 0, -2348, 6322), (2, -2, 0, 0, 2236, -9884), (0, 1, 2, 0, -2120, 5751),
    (0, 2, 0, 0, -2069, 0), (2, -2, -1, 0, 2048, -4950), (2, 0, 1, -2, -1773, 4130),
    (2, 0, 0, 2, -1595, 0), (4, -1, -1, 0, 1215, -3958), (0, 0, 2, 2, -1110, 0),
    (3, 0, -1, 0, -892, 3258), (2, 1, 1, 0, -810, 2616), (4, -1, -2, 0, 759, -1897),
    (0, 2, -1, 0, -713, -2117), (2, 2, -1, 0, -700, 2354), (2, 1, -2, 0, 691, 0),
    (2, -1, 0, -2, 596, 0), (4, 0, 1, 0, 549, -1423), (0, 0, 4, 0, 537, -1117),
    (4, -1, 0, 0, 520, -1571), (1, 0, -2, 0, -487, -1739), (2, 1, 0, -2, -399, 0),
    (0, 0, 2, -2, -381, -4421), (1, 1, 1, 0, 351, 0), (3, 0, -2, 0, -340, 0),
    (4, 0, -3, 0, 330, 0), (2, -1, 2, 0, 327, 0), (0, 2, 1, 0, -323, 1165),
    (1, 1, -1, 0, 299, 0), (2, 0, 3, 0, 294, 0), (2, 0, -1, -2, 0, 8752),
]

# Meeus table 47.B: D, M, M', F, sum b (1e-6 deg).
MOON_B = [
    (0, 0, 0, 1, 5128122), (0, 0, 1, 1, 280602), (0, 0, 1, -1, 277693), (2, 0, 0, -1, 173237),
    (2, 0, -1, 1, 55413), (2, 0, -1, -1, 46271), (2, 0, 0, 1, 32573), (0, 0, 2, 1, 17198),
    (2, 0, 1, -1, 9266), (0, 0, 2, -1, 8822), (2, -1, 0, -1, 8216), (2, 0, -2, -1, 4324),
    (2, 0, 1, 1, 4200), (2, 1, 0, -1, -3359), (2, -1, -1, 1, 2463), (2, -1, 0, 1, 2211),
    (2, -1, -1, -1, 2065), (0, 1, -1, -1, -1870), (4, 0, -1, -1, 1828), (0, 1, 0, 1, -1794),
    (0, 0, 0, 3, -1749), (0, 1, -1, 1, -1565), (1, 0, 0, 1, -1491), (0, 1, 1, 1, -1475),
    (0, 1, 1, -1, -1410), (0, 1, 0, -1, -1344), (1, 0, 0, -1, -1335), (0, 0, 3, 1, 1107),
    (4, 0, 0, -1, 1021), (4, 0, -1, 1, 833), (0, 0, 1, -3, 777), (4, 0, -2, 1, 671),
    (2, 0, 0, -3, 607), (2, 0, 2, -1, 596), (2, -1, 1, -1, 491), (2, 0, -2, 1, -451),
    (0, 0, 3, -1, 439), (2, 0, 2, 1, 422), (2, 0, -3, -1, 421), (2, 1, -1, 1, -366),
    (2, 1, 0, 1, -351), (4, 0, 0, 1, 331), (2, -1, 1, 1, 315), (2, -2, 0, -1, 302),
    (0, 0, 1, 3, -283), (2, 1, 1, -1, -229), (1, 1, 0, -1, 223), (1, 1, 0, 1, 223),
    (0, 1, -2, -1, -220), (2, 1, -1, -1, -220), (1, 0, 1, 1, -185), (2, -1, -2, -1, 181),
    (0, 1, 2, 1, -177), (4, 0, -2, -1, 176), (4, -1, -1, -1, 166), (1, 0, 1, -1, -164),
    (4, 0, 1, -1, 132), (1, 0, -1, -1, -119), (4, -1, 0, -1, 115), (2, -2, 0, 1, 107),
]


def moon_geocentric(jde):
    """Geocentric longitude with nutation (deg), latitude (deg), distance (km)."""
    T = (jde - 2451545.0) / 36525.0
    Lp = 218.3164477 + 481267.88123421 * T - 0.0015786 * T ** 2 + T ** 3 / 538841 - T ** 4 / 65194000
    D = 297.8501921 + 445267.1114034 * T - 0.0018819 * T ** 2 + T ** 3 / 545868 - T ** 4 / 113065000
    M = 357.5291092 + 35999.0502909 * T - 0.0001536 * T ** 2 + T ** 3 / 24490000
    Mp = 134.9633964 + 477198.8675055 * T + 0.0087414 * T ** 2 + T ** 3 / 69699 - T ** 4 / 14712000
    F = 93.2720950 + 483202.0175233 * T - 0.0036539 * T ** 2 - T ** 3 / 3526000 + T ** 4 / 863310000
    A1 = 119.75 + 131.849 * T
    A2 = 53.09 + 479264.290 * T
    A3 = 313.45 + 481266.484 * T
    E = 1 - 0.002516 * T - 0.0000074 * T * T
    sl = sr = sb = 0.0
    for d, m, mp, f, cl, cr in MOON_LR:
        arg = (d * D + m * M + mp * Mp + f * F) * D2R
        factor = E ** abs(m)
        sl += cl * factor * math.sin(arg)
        sr += cr * factor * math.cos(arg)
    for d, m, mp, f, cb in MOON_B:
        sb += cb * E ** abs(m) * math.sin((d * D + m * M + mp * Mp + f * F) * D2R)
    sl += 3958 * math.sin(A1 * D2R) + 1962 * math.sin((Lp - F) * D2R) + 318 * math.sin(A2 * D2R)
    sb += (-2235 * math.sin(Lp * D2R) + 382 * math.sin(A3 * D2R) + 175 * math.sin((A1 - F) * D2R)
           + 175 * math.sin((A1 + F) * D2R) + 127 * math.sin((Lp - Mp) * D2R) - 115 * math.sin((Lp + Mp) * D2R))
    dpsi, _ = nutation(T)
    lam = (Lp + sl / 1e6 + dpsi) % 360.0
    return lam, sb / 1e6, 385000.56 + sr / 1000.0


def moon_illuminated_fraction(jde):
    lam, beta, delta = moon_geocentric(jde)
    lam0, R, _, _ = sun_apparent(jde)
    R_km = R * 149597870.7
    psi = math.acos(math.cos(beta * D2R) * math.cos((lam - lam0) * D2R))
    i = math.atan2(R_km * math.sin(psi), delta - R_km * math.cos(psi))
    return (1 + math.cos(i)) / 2


def self_check():
    # Meeus example 47.a and 48.a: 1992 April 12, 0h TD (apparent longitude, nutation included).
    jde = 2448724.5
    lam, beta, delta = moon_geocentric(jde)
    assert abs(lam - 133.167265) < 0.0005, lam
    assert abs(beta - -3.229126) < 0.001, beta
    assert abs(delta - 368409.7) < 1.0, delta
    k = moon_illuminated_fraction(jde)
    assert abs(k - 0.6786) < 0.0005, k
    # Meeus example 25.a: 1992 October 13, 0h TD, apparent longitude 199.90895 deg.
    lam0, _, _, _ = sun_apparent(2448908.5)
    assert abs(lam0 - 199.90895) < 0.002, lam0


# Places and local days: latitude, longitude, UTC offset of the local clock in minutes, date.
SUN_CASES = [
    ("Berlin equinox", 52.52, 13.40, 60, "1950-03-21"),
    ("Berlin midsummer", 52.52, 13.40, 120, "2024-06-21"),
    ("New York midwinter", 40.71, -74.01, -300, "1975-12-21"),
    ("Boulder equinox", 40.01, -105.27, -360, "2010-09-23"),
    ("Sydney midwinter", -33.87, 151.21, 600, "1988-06-21"),
    ("Sydney midsummer", -33.87, 151.21, 660, "2049-12-21"),
    ("Gulf of Guinea", 0.0, 0.0, 0, "2000-01-01"),
    ("Singapore", 1.35, 103.82, 480, "2031-03-20"),
    ("Mexico City", 19.43, -99.13, -360, "1962-05-15"),
    ("Delhi", 28.61, 77.21, 330, "1999-11-11"),
    ("Rio de Janeiro", -22.91, -43.17, -180, "2015-02-10"),
    ("Tokyo", 35.68, 139.69, 540, "1955-08-01"),
    ("Oslo midwinter", 59.91, 10.75, 60, "1985-12-21"),
    ("St Petersburg midsummer", 59.94, 30.31, 180, "2040-06-21"),
    ("Ushuaia midwinter", -54.80, -68.30, -180, "2021-06-21"),
    ("Ushuaia midsummer", -54.80, -68.30, -180, "1968-12-21"),
    ("Zurich", 47.37, 8.54, 60, "1979-01-15"),
    ("Cairo", 30.04, 31.24, 120, "2005-04-04"),
    ("Nairobi", -1.29, 36.82, 180, "2027-07-30"),
    ("Honolulu", 21.31, -157.86, -600, "1959-10-10"),
    ("Wellington", -41.29, 174.78, 780, "2033-03-01"),
    ("Bangkok", 13.75, 100.50, 420, "1992-12-01"),
    ("Moscow leap day", 55.75, 37.62, 180, "2012-02-29"),
    ("Auckland", -36.85, 174.76, 780, "2020-01-15"),
    ("Vancouver", 49.28, -123.12, -480, "1971-11-05"),
    ("Phoenix", 33.45, -112.07, -420, "2046-07-04"),
    ("Halifax", 44.65, -63.57, -240, "1953-09-01"),
    ("Lau islands east of the date line", -17.80, -178.80, 720, "2016-05-05"),
    ("Greenwich", 51.48, 0.0, 0, "2050-12-31"),
    ("Scotia Sea", -59.50, -45.00, -180, "2001-01-01"),
]

# Instants (UTC) and places (latitude, longitude) for the moon, spread over 1950-2050, the
# lunation and the sky.
MOON_CASES = [
    ("1950-01-01T00:00:00", 52.52, 13.40), ("1953-07-11T06:30:00", 40.71, -74.01),
    ("1958-03-02T18:00:00", -33.87, 151.21), ("1961-10-20T12:00:00", 0.0, 0.0),
    ("1966-05-09T03:15:00", 35.68, 139.69), ("1969-07-20T20:17:00", 28.52, -80.65),
    ("1973-12-24T09:00:00", -22.91, -43.17), ("1978-04-15T15:45:00", 59.91, 10.75),
    ("1982-08-31T22:00:00", 19.43, -99.13), ("1987-02-14T01:30:00", -54.80, -68.30),
    ("1991-06-27T13:00:00", 1.35, 103.82), ("1996-11-05T07:20:00", 47.37, 8.54),
    ("2000-01-06T18:14:00", 30.04, 31.24), ("2000-01-21T04:44:00", 52.52, 13.40),
    ("2004-09-18T16:00:00", -1.29, 36.82), ("2009-03-11T11:11:00", 21.31, -157.86),
    ("2013-12-02T23:59:00", -41.29, 174.78), ("2017-08-21T18:26:00", 36.97, -87.67),
    ("2021-05-26T11:19:00", -36.85, 174.76), ("2024-04-08T18:21:00", 25.29, -104.14),
    ("2028-10-01T05:00:00", 55.75, 37.62), ("2033-02-17T19:40:00", 49.28, -123.12),
    ("2037-06-05T08:08:00", -17.80, -178.80), ("2042-09-29T14:30:00", 33.45, -112.07),
    ("2046-04-12T02:45:00", 64.14, -21.94), ("2050-12-31T21:00:00", 51.48, 0.0),
]


def moon_horizontal(jd_ut, jde, lat, lon):
    """Apparent topocentric altitude (refraction included) and azimuth from north, degrees."""
    lam, beta, delta = moon_geocentric(jde)
    T = (jde - 2451545.0) / 36525.0
    dpsi, deps = nutation(T)
    eps = (mean_obliquity(T) + deps) * D2R
    lr, br = lam * D2R, beta * D2R
    ra = math.atan2(math.sin(lr) * math.cos(eps) - math.tan(br) * math.sin(eps), math.cos(lr))
    dec = math.asin(math.sin(br) * math.cos(eps) + math.cos(br) * math.sin(eps) * math.sin(lr))
    H = apparent_sidereal_deg(jd_ut, eps / D2R, dpsi) * D2R + lon * D2R - ra
    # Meeus ch. 11 and 40: the observer at sea level, then the parallax in right ascension
    # and declination.
    phi = lat * D2R
    u = math.atan(0.99664719 * math.tan(phi))
    rho_sin = 0.99664719 * math.sin(u)
    rho_cos = math.cos(u)
    sin_pi = 6378.14 / delta
    d_ra = math.atan2(-rho_cos * sin_pi * math.sin(H), math.cos(dec) - rho_cos * sin_pi * math.cos(H))
    dec_t = math.atan2((math.sin(dec) - rho_sin * sin_pi) * math.cos(d_ra),
                       math.cos(dec) - rho_cos * sin_pi * math.cos(H))
    H_t = H - d_ra
    alt = math.asin(math.sin(phi) * math.sin(dec_t) + math.cos(phi) * math.cos(dec_t) * math.cos(H_t)) / D2R
    az = math.atan2(-math.sin(H_t) * math.cos(dec_t),
                    math.cos(phi) * math.sin(dec_t) - math.sin(phi) * math.cos(dec_t) * math.cos(H_t)) / D2R
    if alt > -1.0:
        # Saemundsson: true to apparent altitude, arc minutes.
        alt += 1.02 / math.tan((alt + 10.3 / (alt + 5.11)) * D2R) / 60.0
    return alt, az % 360.0


def stamp(moment):
    return moment.strftime("%Y-%m-%dT%H:%M:%SZ")


def write_sun(path):
    with open(path, "w", newline="") as out:
        out.write("# Official sunrise and sunset (sun's centre at -0.8333 deg geometric altitude) within the\n"
                  "# local calendar day of a clock offset_minutes ahead of UTC; made by\n"
                  "# tools/astro-reference/make_reference.py (Meeus ch. 25 apparent sun, bisected crossings).\n")
        writer = csv.writer(out, lineterminator="\n")
        writer.writerow(["place", "latitude", "longitude", "offset_minutes", "local_date",
                         "sunrise_utc", "sunrise_unix", "sunset_utc", "sunset_unix"])
        for place, lat, lon, offset, day in SUN_CASES:
            rise, set_ = sun_events(datetime.strptime(day, "%Y-%m-%d").date(), offset, lat, lon)
            if rise is None or set_ is None:
                raise SystemExit(f"{place}: no sunrise or sunset on {day}")
            writer.writerow([place, lat, lon, offset, day, stamp(rise), f"{rise.timestamp():.1f}",
                             stamp(set_), f"{set_.timestamp():.1f}"])


def write_moon(path):
    with open(path, "w", newline="") as out:
        out.write("# The moon's geocentric illuminated fraction, and its apparent topocentric altitude\n"
                  "# (refraction included) and azimuth from north for an observer at sea level; made by\n"
                  "# tools/astro-reference/make_reference.py (Meeus ch. 47 main terms, ch. 40 and 48).\n")
        writer = csv.writer(out, lineterminator="\n")
        writer.writerow(["utc", "unix", "latitude", "longitude", "fraction", "altitude", "azimuth"])
        for text, lat, lon in MOON_CASES:
            moment = datetime.strptime(text, "%Y-%m-%dT%H:%M:%S").replace(tzinfo=timezone.utc)
            jd = julian_day(moment)
            jde = jd + delta_t(year_of(jd)) / 86400.0
            alt, az = moon_horizontal(jd, jde, lat, lon)
            writer.writerow([stamp(moment), f"{moment.timestamp():.0f}", lat, lon,
                             f"{moon_illuminated_fraction(jde):.4f}", f"{alt:.3f}", f"{az:.3f}"])


def main():
    self_check()
    folder = sys.argv[1] if len(sys.argv) > 1 else "tests/fixtures/astro"
    os.makedirs(folder, exist_ok=True)
    write_sun(os.path.join(folder, "sun_reference.csv"))
    write_moon(os.path.join(folder, "moon_reference.csv"))


if __name__ == "__main__":
    main()
