#pragma once

#include <optional>

namespace vtx {

// Units of a moist-air calculation: English takes degrees Fahrenheit and
// inches of mercury and gives Btu per pound of dry air; SI takes degrees
// Celsius and kPa and gives kJ per kg of dry air.
inline constexpr int kSiUnits = 2;  // any other value means English units

// Saturation vapour pressure over water (at or above 273.16 K) or over ice
// (below), by the Goff-Gratch equations, in inches of mercury; none for a
// temperature at or below absolute zero.
std::optional<double> SaturationPressure(double kelvin);

// Enthalpy of moist air from dry-bulb temperature, relative humidity in
// percent and barometric pressure. None (the error flag) when the inputs lie
// outside 0..100 %, below absolute zero or below zero pressure, or when the
// pressure does not exceed the vapour pressure, where no mixture exists.
std::optional<float> MoistAirEnthalpy(float temperature, float humidity, float pressure, int units);

}  // namespace vtx
