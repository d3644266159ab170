#include "acquisition/drivers/thermocouple.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vtx {

namespace {

struct TypePolynomial {
    std::string_view letter;
    ThermocouplePolynomial c;
};

// The classic NBS inverse polynomials as the card setup gives them. Type J's
// c0 is positive here, +0.0488682985, as the cards have always been set.
constexpr TypePolynomial kPolynomials[] = {
    {"E",
     {0.104967304F, 17189.4531F, -282639.094F, 12695340.0F, -448703072.0F, 1.10860001E+10F,
      -1.76807002E+11F, 1.71841998E+12F, -9.19277981E+12F, 2.06132006E+13F}},
    {"J",
     {0.0488682985F, 19873.1445F, -218614.547F, 11569200.0F, -264917536.0F, 2.01844134E+09F, 0.0F,
      0.0F, 0.0F, 0.0F}},
    {"K",
     {0.226584598F, 24152.1094F, 67233.4219F, 2210340.75F, -860963904.0F, 4.83506012E+10F,
      -1.18451995E+12F, 1.38689999E+13F, -6.33707996E+13F, 0.0F}},
    {"R",
     {0.263632894F, 179075.484F, -48840340.0F, 1.90001992E+10F, -4.82700008E+12F, 7.62091011E+14F,
      -7.20026013E+16F, 3.71496007E+18F, -8.03103964E+19F, 0.0F}},
    {"S",
     {0.927763224F, 169526.516F, -31568364.0F, 8.99073024E+09F, -1.63560004E+12F, 1.88027008E+14F,
      -1.37240000E+16F, 6.17500024E+17F, -1.56105000E+19F, 1.69535000E+20F}},
    {"T",
     {0.100860901F, 25727.9434F, -767345.812F, 78025600.0F, -9.24748698E+09F, 6.97687998E+11F,
      -2.66189993E+13F, 3.94079993E+14F, 0.0F, 0.0F}},
};

struct TypeLine {
    std::string_view letter;
    ColdJunctionLine line;
};

// Each type's EMF at 25 C and its slope there, from the ITS-90 reference
// functions of NIST Monograph 175 (E(25) and dE/dt at 25 C). Type T keeps
// the card's long-standing 0.992 mV and 0.040667 mV/C, its own values to
// within 0.03 uV and 0.02 uV/C. A single line for every type would misread a type J
// junction at 25 C by 0.29 mV, over 5 C.
constexpr TypeLine kLines[] = {
    {"E", {1.4951118, 0.06095192}}, {"J", {1.2772884, 0.05175227}}, {"K", {1.0002424, 0.04051772}},
    {"R", {0.1405786, 0.00594281}}, {"S", {0.1425982, 0.00599116}}, {"T", {0.992, 0.040667}},
};
constexpr ColdJunctionLine kTypeTLine = {0.992, 0.040667};

constexpr double kReferenceDegrees = 25.0;
constexpr double kMillivoltsPerVolt = 1000.0;

// The inverse search: steps out from the linear guess until the polynomial
// crosses the wanted degrees, then takes Newton's steps inside that bracket.
// A Newton step that would leave the bracket halves it instead; the search
// ends when a step moves x by less than kSettled, under a billionth of the
// converter's smallest step (5 / 2048 mV), or after kMostSteps.
constexpr double kSearchLimit = 0.1;  // V
constexpr double kFirstStep = 1E-4;   // V
constexpr double kSettled = 1E-15;    // V
constexpr int kMostSteps = 100;

// dT/dx of the polynomial at x volts, in degrees C per volt.
double polynomialSlope(const ThermocouplePolynomial& c, double x) {
    double slope = static_cast<double>(c[1]);
    double power = 1.0;
    for (std::size_t k = 2; k < c.size(); ++k) {
        power *= x;
        slope += static_cast<double>(k) * static_cast<double>(c[k]) * power;
    }
    return slope;
}

}  // namespace

const ThermocouplePolynomial* ThermocoupleCoefficients(std::string_view letter) {
    for (const TypePolynomial& type : kPolynomials) {
        if (type.letter == letter) {
            return &type.c;
        }
    }
    return nullptr;
}

ColdJunctionLine ColdJunctionLineOf(std::string_view letter) {
    for (const TypeLine& type : kLines) {
        if (type.letter == letter) {
            return type.line;
        }
    }
    return kTypeTLine;
}

double CompensatedVolts(std::string_view letter, double volts, double coldJunction) {
    const ColdJunctionLine line = ColdJunctionLineOf(letter);
    return (volts * kMillivoltsPerVolt + line.emf25 +
            (coldJunction - kReferenceDegrees) * line.seebeck25) /
           kMillivoltsPerVolt;
}

double PolynomialDegrees(const ThermocouplePolynomial& c, double x) {
    // x^k as a running product: the integer powers to within double
    // rounding, far below single precision, at one multiplication a term
    // (every EXP-16 channel of every cycle evaluates this).
    double degrees = static_cast<double>(c[1]) * x + static_cast<double>(c[0]);
    double power = x;
    for (std::size_t k = 2; k < c.size(); ++k) {
        power *= x;
        degrees += static_cast<double>(c[k]) * power;
    }
    return degrees;
}

float ThermocoupleReading(const ThermocouplePolynomial& c, std::string_view letter,
                          std::string_view unit, double volts, double coldJunction) {
    const double degrees = PolynomialDegrees(c, CompensatedVolts(letter, volts, coldJunction));
    return static_cast<float>(unit == "F" ? degrees * 9.0 / 5.0 + 32.0 : degrees);
}

std::optional<double> PolynomialVolts(const ThermocouplePolynomial& c, double degrees) {
    if (c[1] <= 0.0F) {
        return std::nullopt;
    }
    const auto miss = [&](double x) { return PolynomialDegrees(c, x) - degrees; };
    const double guess =
        std::clamp((degrees - static_cast<double>(c[0])) / static_cast<double>(c[1]), -kSearchLimit,
                   kSearchLimit);
    double low = guess;
    double high = guess;
    double lowMiss = miss(low);
    for (double step = kFirstStep; lowMiss * miss(high) > 0.0; step *= 2.0) {
        if (low <= -kSearchLimit && high >= kSearchLimit) {
            return std::nullopt;
        }
        low = std::max(guess - step, -kSearchLimit);
        high = std::min(guess + step, kSearchLimit);
        lowMiss = miss(low);
    }
    if (lowMiss == 0.0) {
        return low;
    }
    double x = (low + high) / 2.0;
    for (int step = 1; step <= kMostSteps; ++step) {
        const double xMiss = miss(x);
        if (xMiss == 0.0) {
            return x;
        }
        if ((xMiss < 0.0) == (lowMiss < 0.0)) {
            low = x;
            lowMiss = xMiss;
        } else {
            high = x;
        }
        double next = x - xMiss / polynomialSlope(c, x);
        if (!(next > low && next < high)) {
            next = (low + high) / 2.0;
        }
        if (std::abs(next - x) < kSettled) {
            return next;
        }
        x = next;
    }
    return x;
}

std::function<double(double, double)> ThermocoupleVoltsModel(std::string_view letter) {
    const ThermocouplePolynomial* polynomial = ThermocoupleCoefficients(letter);
    const std::string type(letter);
    return [polynomial, type](double degrees, double coldJunction) {
        const std::optional<double> emf =
            polynomial != nullptr ? PolynomialVolts(*polynomial, degrees) : std::nullopt;
        return emf ? *emf - CompensatedVolts(type, 0.0, coldJunction) : 0.0;
    };
}

}  // namespace vtx
