/*
 * Computes the enthalpy of moist air in two steps: the saturation pressure at the temperature,
 * then the heat of the dry air and of the water it carries. Pressures are brought to inches of
 * mercury and temperatures to kelvin for the first step, whichever units come in, while the heat
 * formulas take the temperature as given. Inputs without a result give none instead of a number.
 */
#include "calc/psychrometrics.h"

#include <cmath>

namespace vtx {
namespace {

// The constants are kept in single precision, as the enthalpy has always
// been computed with them.
constexpr double kSteamPoint = 373.16f;  // K
constexpr double kIcePoint = 273.16f;    // K
constexpr double kFahrenheitOffset = 459.688f;
constexpr double kKpaPerInchHg = 3.38639f;
constexpr double kAtmosphereInchHg = 29.921f;  // e0 of Goff-Gratch, 1 atm
constexpr double kWaterToAirMass = 0.62198f;   // kg water / kg dry air per pressure ratio

double OverWater(double kelvin) {
    const double d = kSteamPoint / kelvin;
    return -7.90298f * (d - 1) + 5.02808f * std::log10(d) -
           1.3816E-7f * (std::pow(10.0, 11.344f * (1 - 1 / d)) - 1) +
           8.1328E-3f * (std::pow(10.0, -3.49149f * (d - 1)) - 1);
}

double OverIce(double kelvin) {
    const double d = kIcePoint / kelvin;
    return -9.09718f * (d - 1) - 3.56654f * std::log10(d) + 0.876793f * (1 - 1 / d) +
           std::log10(0.0060273f);
}

// w is the mass of water per mass of dry air, a plain ratio, so it is the same number in both unit
// systems.
double Enthalpy(double t, double w, int units) {
    if (units == kSiUnits) {
        return t + w * (2501 + 1.805f * t);
    }
    return 0.24f * t + w * (1061 + 0.444f * t);
}

}  // namespace

std::optional<double> SaturationPressure(double kelvin) {
    if (!(kelvin > 0)) {
        return std::nullopt;
    }
    // The exponent is log10 of the pressure in atmospheres, whichever branch supplies it.
    const double exponent = kelvin >= kIcePoint ? OverWater(kelvin) : OverIce(kelvin);
    return std::pow(10.0, exponent) * kAtmosphereInchHg;
}

std::optional<float> MoistAirEnthalpy(float temperature, float humidity, float pressure,
                                      int units) {
    const double t = temperature;
    const bool si = units == kSiUnits;
    const double kelvin = si ? t + kIcePoint : (t + kFahrenheitOffset) / 1.8f;
    const double p = si ? pressure / kKpaPerInchHg : pressure;
    // The conditions are negated so that NaN, which fails every ordered comparison, is turned away
    // too.
    if (!(kelvin >= 0) || !(humidity >= 0 && humidity <= 100) || !(p >= 0)) {
        return std::nullopt;
    }
    const std::optional<double> saturation = SaturationPressure(kelvin);
    if (!saturation) {
        return std::nullopt;
    }
    const double vapour = humidity * *saturation / 100;
    // Keeps the divisor p - vapour below positive; equal pressures give none.
    if (!(p > vapour)) {
        return std::nullopt;
    }
    const double h = Enthalpy(t, kWaterToAirMass * vapour / (p - vapour), units);
    if (!std::isfinite(h)) {
        return std::nullopt;
    }
    return static_cast<float>(h);
}

}  // namespace vtx
