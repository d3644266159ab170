#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace vtx {

// c0..c9 of T = c0 + c1 x + ... + c9 x^9, x in volts, T in degrees C: the
// NBS inverse polynomial of one thermocouple type, in single precision.
using ThermocouplePolynomial = std::array<float, 10>;

// The polynomial of a type letter "E", "J", "K", "R", "S" or "T"; nullptr
// for any other letter.
const ThermocouplePolynomial* ThermocoupleCoefficients(std::string_view letter);

// The EMF of a type's cold junction against 0 C as the straight line through
// its value at 25 C: emf25 + (Tcj - 25) x seebeck25 millivolts.
struct ColdJunctionLine {
    double emf25;      // mV at 25 C
    double seebeck25;  // mV per degree C at 25 C
};

// The line of a type letter; any letter without one of its own gets type
// T's line.
ColdJunctionLine ColdJunctionLineOf(std::string_view letter);

// The thermocouple EMF against 0 C, in volts, from the volts measured at
// the card and the cold-junction temperature (degrees C).
double CompensatedVolts(std::string_view letter, double volts, double coldJunction);

// Degrees C of the polynomial at x volts, summed as c1 x + c0 + c2 x^2 + ...
double PolynomialDegrees(const ThermocouplePolynomial& c, double x);

// A thermocouple channel's reading: degrees C, or degrees F when `unit` is
// "F", for the volts measured at the card.
float ThermocoupleReading(const ThermocouplePolynomial& c, std::string_view letter,
                          std::string_view unit, double volts, double coldJunction);

// The volts a thermocouple of the type gives at `degrees` with its cold
// junction at `coldJunction`, so that the conversion above reads `degrees`
// back; 0 for a temperature the polynomial cannot reach or a letter without
// one. The model of the simulated EXP-16 cards.
std::function<double(double degrees, double coldJunction)> ThermocoupleVoltsModel(
    std::string_view letter);

// The x volts at which the polynomial gives `degrees`, searched within
// +-0.1 V (beyond every thermocouple's EMF) and settled in a few Newton
// steps, as a simulated EXP-16 needs it at every conversion; nullopt when
// it has no such x.
std::optional<double> PolynomialVolts(const ThermocouplePolynomial& c, double degrees);

}  // namespace vtx
