#include "acquisition/drivers/thermocouple.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace vtx {
namespace {

struct TablePoint {
    double degrees;     // C, ITS-90
    double millivolts;  // EMF, reference junction at 0 C
};

// ITS-90 thermocouple reference tables, NIST Monograph 175 (Burns et al.,
// 1993), EMF in mV to 1 uV as printed there; the values are those of its
// reference functions (NIST SRD 60 coefficients) rounded as the tables are.
const std::vector<TablePoint> kTypeJ = {
    {0, 0.000},    {40, 2.059},   {80, 4.187},   {120, 6.360},  {160, 8.562},  {200, 10.779},
    {240, 13.000}, {280, 15.219}, {320, 17.434}, {360, 19.642}, {400, 21.848}, {409, 22.345},
    {440, 24.057}, {480, 26.276}, {520, 28.516}, {560, 30.788}, {600, 33.102}, {640, 35.470},
    {680, 37.896}, {700, 39.132}, {720, 40.382}, {760, 42.919},
};
const std::vector<TablePoint> kTypeK = {
    {0, 0.000},     {70, 2.851},    {140, 5.735},   {210, 8.539},   {280, 11.382},  {350, 14.293},
    {420, 17.243},  {490, 20.218},  {560, 23.203},  {630, 26.179},  {700, 29.129},  {770, 32.041},
    {840, 34.908},  {910, 37.725},  {980, 40.494},  {1050, 43.211}, {1120, 45.873}, {1190, 48.473},
    {1260, 51.000}, {1330, 53.451}, {1370, 54.819},
};
const std::vector<TablePoint> kTypeT = {
    {-160, -4.865}, {-130, -4.177}, {-100, -3.379}, {-70, -2.476}, {-40, -1.475},
    {-10, -0.383},  {20, 0.790},    {50, 2.036},    {80, 3.358},   {110, 4.750},
    {140, 6.206},   {170, 7.720},   {200, 9.288},   {230, 10.907}, {260, 12.574},
    {290, 14.283},  {320, 16.032},  {350, 17.819},  {380, 19.641}, {400, 20.872},
};

// How far the NBS inverse polynomials may stray from the tables over the
// range each was fitted for: K +-0.7 C (0..1370 C) and T +-0.5 C
// (-160..400 C) as published; J was fitted to +-0.1 C (0..760 C), and the
// card's positive c0 adds 0.098 C and the move from IPTS-68 to ITS-90 up to
// about 0.05 C. The table values themselves are rounded to 1 uV, which is
// up to 0.03 C more where a type gives the fewest microvolts per degree.
constexpr double kTableRounding = 0.03;

struct OracleCase {
    const char* letter;
    const std::vector<TablePoint>& table;
    double emf25;  // mV, the table's value at 25 C
    double tolerance;
};
const OracleCase kOracle[] = {
    {"J", kTypeJ, 1.277, 0.25},
    {"K", kTypeK, 1.000, 0.7},
    {"T", kTypeT, 0.992, 0.5},
};

// A junction at 25 C: the card measures EMF(T) - EMF(25 C), so the reading
// is right only when the compensation line is the type's own.
TEST(Thermocouple, ReadsTheReferenceTablesWithTheJunctionAt25C) {
    for (const OracleCase& type : kOracle) {
        const ThermocouplePolynomial* c = ThermocoupleCoefficients(type.letter);
        ASSERT_NE(c, nullptr) << type.letter;
        double largest = 0.0;
        for (const TablePoint& point : type.table) {
            const double volts = (point.millivolts - type.emf25) / 1000.0;
            const double degrees = ThermocoupleReading(*c, type.letter, "C", volts, 25.0F);
            EXPECT_NEAR(degrees, point.degrees, type.tolerance + kTableRounding)
                << "type " << type.letter << " at " << point.degrees << " C";
            largest = std::max(largest, std::abs(degrees - point.degrees));
        }
        RecordProperty(std::string("LargestDifference") + type.letter, std::to_string(largest));
    }
}

TEST(Thermocouple, CompensationFollowsTheJunction) {
    // {type, junction C, measured junction EMF mV, hot end C, its EMF mV}
    const struct {
        const char* letter;
        float junction;
        double junctionMillivolts;
        double degrees;
        double millivolts;
    } cases[] = {
        {"J", 18.0F, 0.916, 200.0, 10.779}, {"J", 32.0F, 1.641, 200.0, 10.779},
        {"K", 18.0F, 0.718, 500.0, 20.644}, {"K", 32.0F, 1.285, 500.0, 20.644},
        {"T", 18.0F, 0.709, 100.0, 4.279},  {"T", 32.0F, 1.279, 100.0, 4.279},
    };
    for (const auto& c : cases) {
        const double volts = (c.millivolts - c.junctionMillivolts) / 1000.0;
        EXPECT_NEAR(ThermocoupleReading(*ThermocoupleCoefficients(c.letter), c.letter, "C", volts,
                                        c.junction),
                    c.degrees, 0.7)
            << "type " << c.letter << " junction " << c.junction;
    }
}

TEST(Thermocouple, EdgeReadings) {
    const ThermocouplePolynomial& k = *ThermocoupleCoefficients("K");
    const double zeroEmf = -1.0002424 / 1000.0;  // cancels type K's junction at 25 C
    EXPECT_NEAR(ThermocoupleReading(k, "K", "C", zeroEmf, 25.0F), 0.226584598, 1E-6);
    EXPECT_NEAR(ThermocoupleReading(k, "K", "F", zeroEmf, 25.0F), 32.40785, 1E-4);
    // Any letter without a line of its own takes type T's.
    EXPECT_EQ(ColdJunctionLineOf("X").emf25, 0.992);
    EXPECT_EQ(ColdJunctionLineOf("").seebeck25, 0.040667);
    EXPECT_EQ(ThermocoupleCoefficients("B"), nullptr);
}

TEST(Thermocouple, PolynomialVoltsInvertsThePolynomial) {
    const struct {
        const char* letter;
        double degrees;
    } cases[] = {{"E", 300.0}, {"J", 25.0},   {"J", 700.0},  {"K", 0.0}, {"K", 1200.0},
                 {"R", 800.0}, {"S", 1500.0}, {"T", -150.0}, {"T", 22.5}};
    for (const auto& c : cases) {
        const ThermocouplePolynomial& poly = *ThermocoupleCoefficients(c.letter);
        const std::optional<double> volts = PolynomialVolts(poly, c.degrees);
        ASSERT_TRUE(volts) << c.letter << " " << c.degrees;
        EXPECT_NEAR(PolynomialDegrees(poly, *volts), c.degrees, 1E-6)
            << c.letter << " " << c.degrees;
    }
    EXPECT_FALSE(PolynomialVolts(ThermocouplePolynomial{}, 25.0));
}

// The inverse as it was first written, by halving: the slow and sure
// answer the quick one must give. It steps out from the linear guess until
// the polynomial crosses the wanted degrees, then halves the bracket 80
// times, far below double precision.
std::optional<double> BisectedVolts(const ThermocouplePolynomial& c, double degrees) {
    constexpr double kLimit = 0.1;
    if (c[1] <= 0.0F) {
        return std::nullopt;
    }
    const auto miss = [&](double x) { return PolynomialDegrees(c, x) - degrees; };
    const double guess = std::clamp((degrees - c[0]) / c[1], -kLimit, kLimit);
    double low = guess;
    double high = guess;
    for (double step = 1E-4; miss(low) * miss(high) > 0.0; step *= 2.0) {
        if (low <= -kLimit && high >= kLimit) {
            return std::nullopt;
        }
        low = std::max(guess - step, -kLimit);
        high = std::min(guess + step, kLimit);
    }
    for (int halving = 0; halving < 80; ++halving) {
        const double middle = (low + high) / 2.0;
        (miss(low) * miss(middle) <= 0.0 ? high : low) = middle;
    }
    return (low + high) / 2.0;
}

// The converter's smallest step at the thermocouple, 5 / 2048 mV: the two
// inverses must agree far below it, so that a simulated card gives the same
// reading whichever drives it.
constexpr double kConverterStep = 5.0 / 2048.0 / 1000.0;  // V

TEST(Thermocouple, PolynomialVoltsAgreesWithHalvingOverEveryTypesRange) {
    for (const char* letter : {"E", "J", "K", "R", "S", "T"}) {
        const ThermocouplePolynomial& poly = *ThermocoupleCoefficients(letter);
        double largest = 0.0;
        // Beyond every type's range on both sides, where some have no inverse.
        for (double degrees = -270.0; degrees <= 1800.0; degrees += 0.25) {
            const std::optional<double> quick = PolynomialVolts(poly, degrees);
            const std::optional<double> sure = BisectedVolts(poly, degrees);
            ASSERT_EQ(quick.has_value(), sure.has_value()) << letter << " " << degrees;
            if (quick) {
                ASSERT_NEAR(*quick, *sure, kConverterStep * 1E-6) << letter << " " << degrees;
                largest = std::max(largest, std::abs(*quick - *sure));
            }
        }
        RecordProperty(std::string("LargestDifferenceVolts") + letter, std::to_string(largest));
    }
}

}  // namespace
}  // namespace vtx
