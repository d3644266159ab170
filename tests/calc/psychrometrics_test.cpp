#include "calc/psychrometrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vtx {
namespace {

constexpr int kEnglishUnits = 1;

struct EnthalpyCase {
    float temperature;
    float humidity;  // %
    float pressure;
    int units;
    float enthalpy;
    float tolerance;
};

void ExpectEnthalpies(const std::vector<EnthalpyCase>& cases) {
    for (const EnthalpyCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.temperature << " deg, " << c.humidity << " %, "
                                          << c.pressure << ", units " << c.units);
        const auto h = MoistAirEnthalpy(c.temperature, c.humidity, c.pressure, c.units);
        ASSERT_TRUE(h.has_value());
        EXPECT_NEAR(*h, c.enthalpy, c.tolerance);
    }
}

TEST(MoistAirEnthalpy, GivesTheProgramsOwnFigures) {
    ExpectEnthalpies({
        {70, 50, 30, kEnglishUnits, 25.27f, 0.01f},  // Btu/lb
        {25, 50, 101, kSiUnits, 50.22f, 0.01f},      // kJ/kg
    });
}

// Saturated air at standard atmospheric pressure (101.325 kPa, 29.921 inHg):
// ASHRAE Handbook - Fundamentals, Psychrometrics chapter, table
// "Thermodynamic Properties of Moist Air" (SI and inch-pound editions). The
// program's rounder heat capacities keep it within 1 % of these.
TEST(MoistAirEnthalpy, AgreesWithPublishedSaturatedAir) {
    ExpectEnthalpies({
        {10, 100, 101.325f, kSiUnits, 29.35f, 0.30f},
        {20, 100, 101.325f, kSiUnits, 57.56f, 0.58f},
        {30, 100, 101.325f, kSiUnits, 100.00f, 1.0f},
        {40, 100, 29.921f, kEnglishUnits, 15.23f, 0.15f},
        {60, 100, 29.921f, kEnglishUnits, 26.47f, 0.26f},
        {80, 100, 29.921f, kEnglishUnits, 43.70f, 0.44f},
    });
}

// Saturation vapour pressure over water and over ice, in kPa, from the
// IAPWS formulations as tabulated in the same ASHRAE table.
TEST(SaturationPressure, AgreesWithPublishedValuesOverWaterAndIce) {
    constexpr double kKpaPerInchHg = 3.38639;
    const std::vector<std::pair<double, double>> points{
        {293.15, 2.3392}, {303.15, 4.2467}, {263.15, 0.25987}, {253.15, 0.10324}};
    for (const auto& [kelvin, kpa] : points) {
        SCOPED_TRACE(::testing::Message() << kelvin << " K");
        const auto inches = SaturationPressure(kelvin);
        ASSERT_TRUE(inches.has_value());
        EXPECT_NEAR(*inches * kKpaPerInchHg, kpa, kpa * 0.005);
    }
}

TEST(MoistAirEnthalpy, FlagsInputsWithoutAMixture) {
    const std::vector<EnthalpyCase> invalid{
        {25, 150, 101, kSiUnits, 0, 0},     // humidity above 100 %
        {25, -1, 101, kSiUnits, 0, 0},      // humidity below 0 %
        {-300, 50, 101, kSiUnits, 0, 0},    // below absolute zero
        {70, 50, -1, kEnglishUnits, 0, 0},  // negative pressure
        {-273.16f, 0, 0, kSiUnits, 0, 0},   // absolute zero: no vapour pressure
        {100, 100, 1, kSiUnits, 0, 0},      // pressure below the vapour pressure
        {std::nanf(""), 50, 101, kSiUnits, 0, 0},
    };
    for (const EnthalpyCase& c : invalid) {
        SCOPED_TRACE(::testing::Message()
                     << c.temperature << " deg, " << c.humidity << " %, " << c.pressure);
        EXPECT_FALSE(MoistAirEnthalpy(c.temperature, c.humidity, c.pressure, c.units));
    }
}

}  // namespace
}  // namespace vtx
