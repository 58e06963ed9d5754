/*
 * Recomputes every shaper of the bank in double precision from its closed formula, so the tests
 * can hold the float implementation against it. shape splits a code into a family (high byte) and
 * an index (low byte) and hands off to one function per family. Most families drive the input by a
 * base raised to the amount, add a bias scaled by a gate, apply the curve and multiply by a cubic
 * make-up gain in the amount. Small helpers supply the clamped rational tanh, a guarded sine and
 * exponential, the period-4 triangle and the gate. A nullopt result marks an input too close to a
 * discontinuity to compare.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

// The waveshaper formulas written out a second time, in double precision and straight from their
// definitions, as the yardstick for the bank. Library sin and exp stand in for the table functions
// (their interpolation error is far below the test tolerance); the rational tanh is part of the
// curves' definition, so it is reproduced as such. A shaper that jumps (quantisers, wraps, gates)
// answers nullopt when the input sits too close to a jump to compare float against double.
namespace WaveshaperReference
{
// Non-finite input gives 0, and outside ±3 the result is exactly ±1. The join is continuous: at x
// = 3 the fraction is 3·36/108 = 1.
inline double rationalTanh (double x)
{
    if (! std::isfinite (x))
        return 0.0;
    if (x >= 3.0)
        return 1.0;
    if (x <= -3.0)
        return -1.0;
    return x * (27.0 + x * x) / (27.0 + 9.0 * x * x);
}

// Non-finite arguments give 0 rather than the NaN std::sin would return.
inline double sine (double x) { return std::isfinite (x) ? std::sin (x) : 0.0; }

// exp(-x) with guards: any x ≤ 0 gives 1, so the result never exceeds 1. Non-finite x and any x ≥
// 10 give exactly 0.
inline double expNeg (double x)
{
    if (! std::isfinite (x) || x >= 10.0)
        return 0.0;
    return x <= 0.0 ? 1.0 : std::exp (-x);
}

// Any amount ≤ 0 gives exactly 1, so amount 0 leaves the curve at unit gain. At amount 1 the gain
// is the plain sum of the four coefficients.
inline double poly3 (double a, double c0, double c1, double c2, double c3)
{
    return a <= 0.0 ? 1.0 : c0 + c1 * a + c2 * a * a + c3 * a * a * a;
}

// A non-negative envelope is used directly as the bias gate. A negative one derives the gate from
// the driven input: 0 at silence, 5e-7 gives 0.5, and anything from 1e-6 up gives 1.
inline double gate (double driven, double envelope)
{
    return envelope >= 0.0 ? envelope : std::min (std::abs (driven) * 1.0e6, 1.0);
}

// Period 4, range ±1, passing through the origin: s = 0 → 0, 1 → 1, 1.5 → 0.5, 3 → −1. fmod keeps
// the sign of s, hence the +4 for negative s.
inline double triangle (double s)
{
    double g = std::fmod (s + 1.0, 4.0);
    if (g < 0.0)
        g += 4.0;
    if (g > 2.0)
        g = 4.0 - g;
    return g - 1.0;
}

// Zero counts as positive.
inline double sgn (double w) { return w >= 0.0 ? 1.0 : -1.0; }

// Distance of v from the nearest rounding boundary (a half-integer).
inline double distanceToHalf (double v) { return std::abs (std::abs (v - std::floor (v)) - 0.5); }

constexpr double halfPi = 1.5707963267948966;

// v = x·base^amount, so amount 0 leaves x undriven, and b is half the gated bias. bases[index] is
// read before the switch, so index must lie in 0..9; shape checks this against its sizes table.
inline std::optional<double> wavefolder (int index, double x, double a, double bias, double offset, double envelope)
{
    static constexpr double bases[] = { 5, 5, 3, 2.76, 4, 5, 4, 5, 8, 5 };
    const double v = x * std::pow (bases[index], a);
    const double g = gate (v, envelope);
    const double b = bias * 0.5 * g;

    switch (index)
    {
        case 0: // Sine Fold
        {
            // c is even in e and s is odd. Small magnitudes use rational series, magnitudes above
            // 3 use 0.5/expNeg, and beyond 10 both are held at ±11013 so they stay finite.
            const double e = g * bias;
            double c = 1.0, s = 0.0;
            // A non-finite e (infinite or NaN bias) leaves c = 1 and s = 0. y then reduces to
            // sin(p + v) − sin(p), and the bias has no effect.
            if (std::isfinite (e))
            {
                const double h = std::abs (e);
                if (h >= 10)
                    c = 11013;
                else if (h > 3)
                    c = 0.5 / expNeg (h);
                else
                    c = (1 + 0.5 * h * h + 0.0416667 * h * h * h * h) / (1 - 0.0833333 * h * h);

                if (e >= 10)
                    s = 11013;
                else if (e <= -10)
                    s = -11013;
                else if (e > 3)
                    s = 0.5 / expNeg (e);
                else if (e < -3)
                    s = -0.5 / expNeg (-e);
                else
                    s = e * (1 + 0.1666667 * e * e + 0.0083333 * e * e * e * e) / (1 - 0.05 * e * e);
            }
            const double p = offset * halfPi;
            // At v = 0 the terms cancel to 0 for any c, s and p, so silence stays silent. Dividing
            // by c keeps a large bias from inflating the level.
            const double y = (sine (p + v) * c + sine (v + halfPi) * s - s - sine (p) - (c - 1) * sine (p)) / c;
            return y * poly3 (a, 1.028817, -1.519856, 1.123485, -0.273586);
        }
        case 1:
            // The offset is doubled here, so offset 0.5 shifts the triangle by a whole unit.
            return triangle (b + v + 2 * offset) * poly3 (a, 1.003742, -1.701185, 1.65105, -0.518436);
        case 2:
        {
            const double t = rationalTanh ((b + v + offset) * 0.4);
            // 16t⁵ − 20t³ + 5t is the fifth Chebyshev polynomial. Since t stays within [−1, 1],
            // the output stays within ±1 before make-up.
            return (16 * std::pow (t, 5) - 20 * std::pow (t, 3) + 5 * t) * poly3 (a, 0.562716, -0.479047, 0.334061, -0.064498);
        }
        case 3:
        {
            const double s = b + v + offset, k = 1 + 1.3 * a;
            double gg = s, sum = 0;
            // Five feedback stages. Each folds the input minus the previous fold with gain k (1 at
            // amount 0, 2.3 at amount 1) and adds a weighted share to sum. The make-up here is a
            // quintic rather than poly3.
            for (int i = 0; i < 5; ++i)
            {
                const double l = triangle (k * gg);
                gg = s - l;
                sum += 0.333 * l;
            }
            const double m = a <= 0 ? 1.0 : 1.0041 - 2.6653 * a + 4.9831 * a * a + 4.3485 * std::pow (a, 3) - 16.5126 * std::pow (a, 4) + 9.3339 * std::pow (a, 5);
            return sum * m;
        }
        case 4:
        {
            const double k = 1 + 0.5 * a;
            double gg = b + v + offset;
            // Three nested folds, each scaled by k. The final division by k undoes the last gain.
            for (int i = 0; i < 3; ++i)
                gg = triangle (gg) * k;
            return gg / k * poly3 (a, 0.995117, -2.300159, 2.812767, -1.158731);
        }
        case 5:
            // Folding the magnitude makes the curve even: with bias and offset 0, x and −x give
            // the same output.
            return triangle (std::abs (b + v + offset)) * poly3 (a, 1.003742, -1.701185, 1.65105, -0.518436);
        case 6:
        {
            const double s = b + v + offset;
            // Cube root above zero, negative square below. For example, −0.5 becomes −0.25, which
            // the triangle passes unchanged.
            const double f = s > 0 ? std::pow (s, 0.33333) : -(s * s);
            return triangle (f) * poly3 (a, 0.525864, -0.310871, 0.030052, 0.08253);
        }
        case 7:
        {
            const double t = 1.2 * rationalTanh ((b + v + 2 * offset) * 0.8);
            // 1.5t − 0.5t³ peaks at 1 when t = 1. The 1.2 scale lets large inputs pass that peak
            // and bend back: t = 1.2 gives 0.936.
            return (1.5 * t - 0.5 * t * t * t) * poly3 (a, 0.752383, -1.009613, 0.828549, -0.258366);
        }
        case 8:
        {
            // r = √amount crossfades the shaped signal with the undriven x, so amount 0 returns x
            // exactly.
            const double r = std::sqrt (a);
            const double h = rationalTanh (sine ((b + v + 2 * offset) * halfPi) * (1 + 7 * a));
            return (h * r + (1 - r) * x) * poly3 (a, 0.973864, -2.757331, 3.904823, -1.881503);
        }
        case 9:
        {
            const double wrapped = b + v + 2 * offset + 1;
            // wrapped is mapped into [0, 2) and then shifted to [−1, 1): a sawtooth whose jumps
            // sit at even values of wrapped. Within 1e-3 of a jump, float and double may land on
            // different sides, so no value is given.
            const double nearestEven = 2.0 * std::round (wrapped / 2.0);
            if (std::abs (wrapped - nearestEven) < 1.0e-3)
                return std::nullopt; // on the wrap
            double gg = std::fmod (wrapped, 2.0);
            if (gg < 0)
                gg += 2;
            const double r = std::sqrt (a);
            return ((gg - 1) * r + (1 - r) * x) * poly3 (a, 1.015759, -0.745014, -0.211056, 0.381467);
        }
        default:
            return x;
    }
}

// Here the bias adds 0.3·bias·gate after the drive, where the folders use 0.5.
inline std::optional<double> clipper (int index, double x, double a, double bias, double envelope)
{
    static constexpr double bases[] = { 10, 12, 6, 20, 8, 10, 10, 10, 10, 6, 8, 10 };
    const double v = x * std::pow (bases[index], a);
    double u = v + bias * 0.3 * gate (v, envelope);

    switch (index)
    {
        case 0:
            // At amount 0, 1.8 clamps to 1 and −0.6 passes unchanged.
            return std::clamp (u, -1.0, 1.0) * poly3 (a, 0.997445, -2.270803, 2.601579, -1.053181);
        case 1:
            return rationalTanh (u) * poly3 (a, 1.04495, -2.214518, 2.360279, -0.909794);
        case 2:
        {
            // u − u³/3 meets the flat ±2/3 exactly at |u| = 1. The factor 1.5 lifts that ceiling
            // to ±1.
            const double c = u > 1 ? 2.0 / 3.0 : (u < -1 ? -2.0 / 3.0 : u - u * u * u / 3);
            return 1.5 * c * poly3 (a, 0.707212, -1.086371, 1.047883, -0.379377);
        }
        case 3:
        {
            // Non-finite u returns 0 outright, bypassing the make-up. Beyond |u| = 1 the
            // polynomial runs on the reciprocal, and its result is subtracted from 1.5707963.
            if (! std::isfinite (u))
                return 0.0;
            double h = std::abs (u);
            if (h > 1)
                h = 1 / h;
            const double m = h * h;
            double p = ((((0.0208351 * m - 0.085133) * m + 0.180141) * m - 0.3302995) * m + 0.999866) * h;
            if (std::abs (u) > 1)
                p = 1.5707963 - p;
            return sgn (u) * p * 0.63661975 * poly3 (a, 1.63803, -4.009203, 4.563377, -1.878723);
        }
        case 4:
            // Reaches ±1 only asymptotically, even for inputs as large as 1e30.
            return u / std::sqrt (u * u + 1) * poly3 (a, 1.076014, -1.848954, 1.716298, -0.614087);
        case 5:
        {
            const double t = rationalTanh (u);
            // Above |u| = 0.95 the knee rises from 0.95 toward 1.1. The amount crossfades from
            // pure tanh (0) to the knee curve (1).
            const double k = std::abs (u) >= 0.95 ? sgn (u) * (0.95 + 0.15 * rationalTanh ((std::abs (u) - 0.95) * 10)) : u;
            return ((1 - a) * t + a * k) * poly3 (a, 1.049583, -2.203518, 2.201167, -0.790883);
        }
        case 6:
            // expNeg returns 0 once |u| ≥ 10, so there the curve is exactly ±1 before make-up.
            return (u > 0 ? 1 - expNeg (u) : -(1 - expNeg (-u))) * poly3 (a, 1.197015, -2.167252, 1.990744, -0.699345);
        case 7:
        {
            double y;
            // Three pieces: tanh above 0.03; below −0.03 a slope of 2, soft-limited past −0.9
            // toward −1; between them a smoothstep s²(3 − 2s) from −0.06 to tanh(0.03). Both joins
            // are continuous, and at u = 0 (s = 0.5) the output lies halfway between.
            if (u > 0.03)
                y = rationalTanh (u);
            else if (u < -0.03)
            {
                double w = 2 * u;
                if (w < -0.9)
                    w = 0.1 * rationalTanh ((w + 0.9) * 8) - 0.9;
                y = w;
            }
            else
            {
                const double s = std::clamp ((u + 0.03) / 0.06, 0.0, 1.0);
                y = -0.06 + (rationalTanh (0.03) + 0.06) * s * s * (3 - 2 * s);
            }
            return y * poly3 (a, 0.653173, -1.081038, 1.188259, -0.486607);
        }
        case 8:
        {
            // n rises from 1 at amount 0 to 100 at amount 1. The curve is
            // sign(u)·atan(|u|^n)^(1/n).
            const double n = 1 + 99 * a * a;
            // Below tau the input passes unchanged, so |u|^n never underflows. At n = 100, tau ≈
            // 0.5, and 1e-31 passes. Where |u|^n overflows or exceeds 1e6, the result is held at
            // the limit 1.5707963^(1/n).
            const double tau = n > 10 ? std::pow (1e-30, 1 / n) : 0.001;
            const double limit = std::pow (1.5707963, 1 / n);
            if (std::abs (u) >= tau)
            {
                const double p = std::pow (std::abs (u), n);
                const double r = (! std::isfinite (p) || p > 1e6) ? limit : std::pow (std::atan (p), 1 / n);
                u = u >= 0 ? r : -r;
            }
            return u * poly3 (a, 1.044219, -2.567635, 3.123427, -1.330261);
        }
        case 9:
        {
            // The knee starts at t = 1 − k: 0.5 at amount 0, 0.95 at amount 1. Above it, tanh
            // carries |u| toward t + 1.2k.
            const double k = 0.5 - 0.45 * a, t = 1 - k;
            if (std::abs (u) >= t)
            {
                const double o = rationalTanh ((std::abs (u) - t) / std::max (0.001, k) * 2);
                u = sgn (u) * (o * (0.2 * k + 1 - t) + t);
            }
            return u * poly3 (a, 0.952977, -1.818162, 1.867385, -0.701316);
        }
        case 10:
            // Large inputs wrap rather than limit: 3.5 gives sin 3.5.
            return sine (u) * poly3 (a, 1.028954, -1.963354, 1.868607, -0.579827);
        case 11:
        {
            // The knee moves from 0.95 at amount 0 to 0.8 at amount 1. Above it, tanh carries |u|
            // toward 1.
            const double t = 0.95 - 0.15 * a;
            if (std::abs (u) >= t)
            {
                const double k = t + (1 - t) * rationalTanh ((std::abs (u) - t) / std::max (0.001, 1 - t));
                u = u >= 0 ? k : -k;
            }
            return u * poly3 (a, 0.997292, -2.267485, 2.599204, -1.053445);
        }
        default:
            return x;
    }
}

// The character c sets how differently the positive and negative halves saturate.
inline std::optional<double> saturator (int index, double x, double a, double bias, double c, double envelope)
{
    static constexpr double bases[] = { 10, 10, 8, 8 };
    const double v = x * std::pow (bases[index], a);
    const double u = v + bias * 0.3 * gate (v, envelope);

    switch (index)
    {
        case 0:
            // With character in [0, 1], the positive half's u² coefficient lies between 0.2 and
            // 0.5, below the negative half's 1, so positive peaks compress less.
            return (u > 0 ? u / ((0.3 * c + 0.2) * u * u + 1) : u / (u * u + 1)) * poly3 (a, 1.085736, -2.000533, 1.939946, -0.661935);
        case 1:
            // (1 + 0.05u) raises the positive half and lowers the negative one.
            return rationalTanh ((1.5 * c + 1) * u) * (1 + 0.05 * u) * poly3 (a, 1.045848, -2.077306, 2.103528, -0.784388);
        case 2:
        {
            const double k = c + 1.5;
            // The negative half's rate carries an extra factor of 0.5c + 1, so it saturates faster
            // once c > 0.
            const double y = u >= 0 ? 1 - expNeg (std::abs (u) * k) : -(1 - expNeg ((0.5 * c + 1) * k * std::abs (u)));
            return y * poly3 (a, 0.868195, -1.313801, 1.136584, -0.382051);
        }
        case 3:
        {
            // l = min(1, u²) crossfades from the polynomial blend to tanh, which is used alone
            // once |u| ≥ 1. r = √amount sets the dry/wet mix with x.
            const double t = rationalTanh (u), h = std::abs (u), l = std::min (1.0, h * h);
            const double r = std::sqrt (a), o = 0.3 * c;
            const double s = ((2 - h) * u * 0.5 * (1 - o) + o * t) * (1 - l) + l * t;
            return (s * r + (1 - r) * x) * poly3 (a, 1.037904, -0.473384, -1.37223, 1.142211);
        }
        default:
            return x;
    }
}

// No gate or envelope here, and the drive is 10^amount. Only index 1 reads the bias; indices 0 and
// 2 give the same result for any bias.
inline std::optional<double> overdrive (int index, double x, double a, double bias, double c)
{
    const double e = 0.5 * c;
    switch (index)
    {
        case 0:
        {
            const double w = std::pow (10.0, a) * x;
            // e = character/2 mixes the linear w into the rational curve.
            return (w / (std::abs (w) + 1) * 1.2 * (1 - e) + w * e) * poly3 (a, 1.134595, -1.849698, 1.619904, -0.568283);
        }
        case 1:
        {
            const double g = std::pow (10.0, a);
            double h = 0.15 * bias + g * x;
            // The positive half uses tanh sharpened by (amount + 1); the negative half uses a
            // gentler rational curve.
            h = h > 0 ? rationalTanh ((a + 1) * h) : h / (1.5 * std::abs (h) + 1);
            const double d = 0.4 * c;
            return ((1 - d) * h + d * (g * x)) * poly3 (a, 1.215375, -2.83542, 3.357718, -1.403506);
        }
        case 2:
        {
            const double w = std::pow (10.0, a) * x;
            // Linear up to |w| = 0.6, then bent by tanh. The join is continuous because tanh(0) =
            // 0.
            const double h = std::abs (w) < 0.6 ? w : sgn (w) * (rationalTanh (std::abs (w) - 0.6) + 0.6);
            const double k = (1 - e) * h + e * w;
            // The amount also crossfades k toward tanh(k).
            return (rationalTanh (k) * a + (1 - a) * k) * poly3 (a, 0.996418, -2.15582, 2.279783, -0.816142);
        }
        default:
            return x;
    }
}

// Drive is 15^amount.
inline std::optional<double> fuzz (int index, double x, double a, double bias, double c)
{
    const double f = std::pow (15.0, a);
    switch (index)
    {
        case 0:
        {
            double g = f * x;
            // Inputs below the threshold 0.3·bias·f drop by a factor of 10, and within 1e-4 of it
            // no value is given. Example at amount 0, bias 1: x = 0.2 gives 0.02; x = −0.2 gives
            // −0.02, then ×1.2 = −0.024.
            if (std::abs (0.3 * bias * f - std::abs (g)) < 1.0e-4)
                return std::nullopt; // on the gate threshold
            if (0.3 * bias * f > std::abs (g))
                g *= 0.1;
            // Positive values above 0.7 bend toward 1; negative values are scaled by 1.2 and
            // clamped at −1.
            if (g > 0)
            {
                if (g > 0.7)
                    g = 0.7 + 0.3 * rationalTanh ((g - 0.7) * 2);
            }
            else
            {
                g = std::max (1.2 * g, -1.0);
            }
            return g * poly3 (a, 0.895932, -2.19683, 2.770049, -1.209871);
        }
        case 1:
        {
            // The bias is not read here. Character softens the curve before a knee at 0.9 that
            // rises toward 1.
            double g = f * x / (std::abs (f * x) * 0.7 * c + 1);
            if (std::abs (g) > 0.9)
                g = sgn (g) * (0.9 + 0.1 * rationalTanh ((std::abs (g) - 0.9) * 10));
            return g * poly3 (a, 0.992111, -2.560006, 3.228967, -1.401841);
        }
        default:
            return x;
    }
}

inline std::optional<double> digital (int index, double x, double a)
{
    // q stops at 0.8 once the amount reaches 1.
    const double q = std::min (0.8, 0.8 * a);
    switch (index)
    {
        case 0:
        {
            // At amount 0, levels = (65536 − 1)/2 = 32767.5, a step of 2/65535. scaled maps [−1,
            // 1] onto [0, 2·levels]. Within 1e-3 of a half-integer, rounding may differ between
            // float and double, so the case is skipped.
            const double levels = (std::pow (2.0, 16 - 15 * std::sqrt (q)) - 1) * 0.5;
            const double scaled = (x + 1) * levels;
            if (distanceToHalf (scaled) < 1.0e-3)
                return std::nullopt;
            return (std::round (scaled) / levels - 1) * poly3 (a, 1.007376, -0.124103, 0.42171, -0.379639);
        }
        case 1:
        {
            // steps falls from 256 at amount 0 to 2 at amount 1. Rounding is on x·steps and the
            // result is divided by steps − 1 (at least 1): x = 0.5 gives 128/255.
            const double steps = 256 * std::pow (0.0078125, a);
            const double divisor = std::max (1.0, steps - 1);
            if (distanceToHalf (x * steps) < 1.0e-3)
                return std::nullopt;
            return std::round (x * steps) / divisor * poly3 (a, 1.009524, -0.324141, 1.167338, -1.400011);
        }
        case 2:
        {
            // At amount 0, levels is 127.5, so x = −1 + 1.4/127.5 rounds to −1 + 1/127.5.
            const double levels = (256 * std::pow (0.0078125, q) - 1) * 0.5;
            const double scaled = (x + 1) * levels;
            if (distanceToHalf (scaled) < 1.0e-3)
                return std::nullopt;
            return (std::round (scaled) / levels - 1) * poly3 (a, 1.007524, -0.130388, 0.4542, -0.434005);
        }
        case 3:
        {
            // Here x = 0 counts as negative, unlike sgn. m normalises the mix, so amount 1 gives
            // ±1/3.87.
            const double r = std::sqrt (a);
            const double m = a > 0 ? 1 / (1 - r + 3.87 * r) : 1.0;
            return (r * (x > 0 ? 1 : -1) + (1 - r) * x) * m;
        }
        default:
            return x;
    }
}

// The whole bank by code; unknown codes and the bypass pass x through.
inline std::optional<double> shape (int code, double x, double a, double bias, double offset, double character, double envelope)
{
    // Negative codes and the bypass code return x unchanged.
    if (code < 0 || code == 0x5ff)
        return x;

    // For example, 0x102 selects family 1 (clipper) at index 2.
    const int category = code >> 8, index = code & 0xff;
    static constexpr int sizes[] = { 10, 12, 4, 3, 2, 4 };

    // sizes holds the number of indices per family; codes past either bound return x unchanged.
    if (category > 5 || index >= sizes[category])
        return x;

    switch (category)
    {
        case 0:
            return wavefolder (index, x, a, bias, offset, envelope);
        case 1:
            return clipper (index, x, a, bias, envelope);
        case 2:
            return saturator (index, x, a, bias, character, envelope);
        case 3:
            return overdrive (index, x, a, bias, character);
        case 4:
            return fuzz (index, x, a, bias, character);
        default:
            return digital (index, x, a);
    }
}
} // namespace WaveshaperReference
