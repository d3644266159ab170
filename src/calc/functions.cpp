#include "calc/functions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vtx {
namespace {

static_assert(std::ranges::none_of(kFunctionNames, &std::string_view::empty));

// The arc functions were written with this single-precision value of pi/2.
constexpr double kHalfPi = 1.5707963705062866;
constexpr double kLn10 = 2.302585092994046;
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// Domain failures become NaN, so that they travel through the rest of a
// formula and the result check catches them all at once.
double Sqr(double x) {
    return x >= 0 ? std::sqrt(x) : kNotANumber;
}
double Ln(double x) {
    return x > 0 ? std::log(x) : kNotANumber;
}
double Divide(double a, double b) {
    return b != 0 ? a / b : kNotANumber;
}
double Sgn(double x) {
    return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}

double Complement(double x) {
    const double rounded = std::nearbyint(x);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
        return kNotANumber;
    }
    return static_cast<double>(~static_cast<long>(rounded));
}

// The inverse secant and cosecant are the inverse cosine and sine of 1/x,
// defined for |x| >= 1: arcsec 2 is pi/3, arccsc 2 is pi/6.
double ArcSec(double x) {
    return std::fabs(x) >= 1 ? std::acos(1 / x) : kNotANumber;
}
double ArcCsc(double x) {
    return std::fabs(x) >= 1 ? std::asin(1 / x) : kNotANumber;
}

// ATN(x / SQR(1 - x*x)) has no value at x = +-1, where the inverse sine is
// +-pi/2 (and the inverse cosine 0 or pi); there the exact ends stand in, as
// the inverse secant's do. Outside -1..1 there is no value.
double ArcSin(double x) {
    if (std::fabs(x) == 1) {
        return x * kHalfPi;
    }
    return std::atan(Divide(x, Sqr(1 - x * x)));
}
double ArcCos(double x) {
    return std::fabs(x) > 1 ? kNotANumber : kHalfPi - ArcSin(x);
}

using Function = double (*)(double);

constexpr std::array<Function, kFunctionCount> kFunctions{
    [](double x) { return Ln(x + Sqr(x * x + 1)); },
    [](double x) { return Ln(x + Sqr(x * x - 1)); },
    [](double x) { return Ln(Divide(1 + x, 1 - x)) / 2; },
    [](double x) { return Ln(Divide(Sqr(1 - x * x) + 1, x)); },
    [](double x) { return Ln(Divide(Sgn(x) * Sqr(x * x + 1) + 1, x)); },
    [](double x) { return Ln(Divide(x + 1, x - 1)) / 2; },
    ArcSin,
    ArcCos,
    ArcSec,
    ArcCsc,
    [](double x) { return 2 * std::atan(1.0) - std::atan(x); },
    [](double x) { return (std::exp(x) - std::exp(-x)) / 2; },
    [](double x) { return Divide(std::exp(x) - std::exp(-x), std::exp(x) + std::exp(-x)); },
    [](double x) { return Divide(2, std::exp(x) + std::exp(-x)); },
    [](double x) { return Divide(2, std::exp(x) - std::exp(-x)); },
    [](double x) { return Divide(std::exp(x) + std::exp(-x), std::exp(x) - std::exp(-x)); },
    Complement,
    [](double x) { return std::cos(x); },
    [](double x) { return std::sin(x); },
    [](double x) { return std::tan(x); },
    [](double x) { return Divide(Ln(x), kLn10); },
    Ln,
    [](double) { return 0.0; },
    Sqr,
    [](double x) { return std::fabs(x); },
    [](double x) { return Divide(1, std::tan(x)); },
    [](double x) { return std::atan(x); },
    [](double x) { return Divide(1, std::cos(x)); },
    [](double x) { return Divide(1, std::sin(x)); },
};

}  // namespace

std::string_view FunctionName(int slot) {
    return kFunctionNames.at(static_cast<std::size_t>(slot - 1));
}

std::optional<double> ApplyFunction(int slot, double x) {
    const double value = kFunctions.at(static_cast<std::size_t>(slot - 1))(x);
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace vtx
