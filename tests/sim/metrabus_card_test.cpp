/*
 * Runs the MetraBus driver functions over a simulated port bus and checks what simulated boards
 * give back. The fixture holds the bus, the clock and the board settings; a test adjusts the
 * settings, builds a SimMetraBus on the bus, and then calls the driver through convert() or
 * write(). Simulator and test share the clock, so advancing it changes what a later conversion
 * reads. The last test uses no fixture and checks how DefaultSimMetraBus shares boards out among
 * interfaces.
 */
#include "sim/metrabus_card.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "acquisition/drivers/metrabus.h"

namespace vtx {
namespace {

using std::chrono::seconds;

constexpr int kBase = 0x360;
// These are addresses on the MetraBus, not I/O ports; they differ so that both boards can sit
// behind one interface.
constexpr int kTherm = 16;
constexpr int kOutputs = 32;

SimSignal constant(double level) {
    return {SimSignal::Shape::Constant, level, 0.0, 0.0};
}

// The driver against the simulated interface with one board of each kind.
class SimMetraBusTest : public ::testing::Test {
  protected:
    // Entry i belongs to channel i + 1, and a channel has separate temperature and voltage
    // signals. Channel 4 gets only a voltage, so reading it as a temperature must give 0. The sine
    // is given as centre 20, amplitude 10 and period 40 s.
    SimMetraBusTest() {
        SimMtherm20Settings therm;
        therm.busAddress = kTherm;
        therm.temperatures[0] = constant(25.0);
        therm.temperatures[1] = constant(-0.9);
        therm.temperatures[2] = constant(5000.0);
        therm.volts[3] = constant(1.5);
        therm.temperatures[4] = {SimSignal::Shape::Sine, 20.0, 10.0, 40.0};
        settings.mtherm20.push_back(therm);
        SimMao8Settings outputs;
        outputs.busAddress = kOutputs;
        settings.mao8.push_back(outputs);
        mao8.BusAddress = kOutputs;
        mao8.RangeLetter.at(3) = "-V";
    }

    Mtherm20Result convert(int channel, bool voltage = false) {
        return Mtherm20Register(bus, kBase, kTherm, channel, voltage);
    }
    // Returns the code that the board echoes, which is how a faulty board shows itself to the
    // tests.
    int write(float value) {
        return WriteMao8Output(bus, false, mao8, kBase, 3, value, false, echoes, services);
    }

    SimBus bus;
    VirtualClock clock;
    SimMetraBusSettings settings;
    Mao8Settings mao8;
    MetraBusEchoes echoes;
    std::vector<std::string> reports;
    // The callback appends to reports through this, so a test can check that the driver reported
    // nothing. It is declared after reports and is therefore destroyed before it.
    MetraBusServices services{{}, {}, {}, [this](std::string_view text, int) {
                                  reports.emplace_back(text);
                                  return false;
                              }};
};

// A word is degrees times 10 or volts times 400: 25.0 gives 250 and 1.5 V gives 600. 5000.0 would
// need 50000, beyond 32767, so it stays at 0x7FFF. For -0.9 the word is 65527, and 65527 - 65535 =
// -8 reads as -0.8.
TEST_F(SimMetraBusTest, ChannelsGiveTenthsOfDegreesAndVoltsOver400) {
    SimMetraBus sim(bus, clock, kBase, settings);
    ASSERT_TRUE(sim.installed());
    const struct {
        int channel;
        bool voltage;
        int word;
        float value;
    } cases[] = {
        {1, false, 250, 25.0F},
        // Two's complement -9; the reading rule takes 65535, not 65536, off.
        {2, false, 0xFFF7, -0.8F},
        {3, false, 0x7FFF, 3276.7F},  // clipped to 16 bits
        {4, true, 600, 1.5F},
        {4, false, 0, 0.0F},
        {5, false, 200, 20.0F},
    };
    for (const auto& c : cases) {
        const Mtherm20Result result = convert(c.channel, c.voltage);
        EXPECT_EQ(result.error, metrabus_error::kNone) << "channel " << c.channel;
        EXPECT_EQ(result.echo, c.channel);
        EXPECT_EQ(result.word, c.word) << "channel " << c.channel << " voltage " << c.voltage;
        EXPECT_FLOAT_EQ(Mtherm20Value(Mtherm20Reading(result.word), c.voltage), c.value)
            << "channel " << c.channel;
    }
    clock.advance(seconds(10));  // a quarter period of the sine: 30 degrees
    EXPECT_EQ(convert(5).word, 300);
    EXPECT_EQ(sim.busAddress(), 0) << "the driver leaves no board selected";
}

// The first two cases sit on either side of the driver's wait limit. No fault here sets an error:
// a wrong or absent board shows only in an echo of 0 or 0xFF instead of channel 1, so callers must
// compare the echo.
TEST_F(SimMetraBusTest, BoardFaults) {
    struct Case {
        const char* name;
        SimMetraBusFaults faults;
        int busyReads;
        int error;
        int echo;
        int word;
    };
    const Case cases[] = {
        {"none", {}, kMetraBusBusyReads - 1, metrabus_error::kNone, 1, 250},
        // The driver reads a board whose busy bit outlasts its wait all the same.
        {"too slow", {}, kMetraBusBusyReads, metrabus_error::kNone, 1, 250},
        {"busy", {true, false, false}, 2, metrabus_error::kNone, 1, 250},
        {"wrong echo", {false, true, false}, 2, metrabus_error::kNone, 0, 250},
        {"absent", {false, false, true}, 2, metrabus_error::kNone, 0xFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        settings.mtherm20[0].faults = c.faults;
        settings.mtherm20[0].busyReads = c.busyReads;
        // Built after the settings are changed and destroyed at the end of each pass, so two
        // simulators do not share kBase.
        SimMetraBus sim(bus, clock, kBase, settings);
        const Mtherm20Result result = convert(1);
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.echo, c.echo) << c.name;
        EXPECT_EQ(result.word, c.word) << c.name;
    }
}

// An empty slot reads 0xFF everywhere: the busy bit never clears, and the
// echo shows that no board took the channel.
TEST_F(SimMetraBusTest, WithoutTheInterfaceNoBoardAnswers) {
    settings.absent = true;
    SimMetraBus sim(bus, clock, kBase, settings);
    EXPECT_FALSE(sim.installed());
    EXPECT_EQ(convert(1).echo, 0xFF);
}

TEST_F(SimMetraBusTest, Mao8LatchesTheCodeAndReadsItBack) {
    SimMetraBus sim(bus, clock, kBase, settings);
    EXPECT_EQ(write(0.0F), 127);
    EXPECT_EQ(sim.mao8Code(0, 3), 127);
    // The neighbouring output keeps its 0, so the write reached output 3 and did not spill over.
    EXPECT_EQ(sim.mao8Code(0, 2), 0);
    EXPECT_EQ(WriteMao8Output(bus, false, mao8, kBase, 3, 0.0F, true, echoes, services), 127);
    EXPECT_TRUE(reports.empty());
}

// A true echo would be 127. The counter in echoes belongs to the fixture and outlives both
// simulators, so one mismatch from each case brings it to 2.
TEST_F(SimMetraBusTest, Mao8FaultsShowInTheEcho) {
    const struct {
        const char* name;
        SimMetraBusFaults faults;
        int echo;
    } cases[] = {{"wrong echo", {false, true, false}, 126}, {"absent", {false, false, true}, 0xFF}};
    for (const auto& c : cases) {
        settings.mao8[0].faults = c.faults;
        SimMetraBus sim(bus, clock, kBase, settings);
        EXPECT_EQ(write(0.0F), c.echo) << c.name;
    }
    EXPECT_EQ(echoes.Mao8, 2);
}

// A place is {interface number, bus address}. Interface 1 gets 16 and 40 in list order, interface
// 2 gets 0 and 32, and {3, 8} goes to neither. Bus address 0 is a valid place.
TEST(DefaultSimMetraBus, EachInterfaceCarriesTheBoardsPlacedOnIt) {
    const std::vector<SimMetraBusBoardPlace> therms = {{1, 16}, {2, 0}, {1, 40}};
    const std::vector<SimMetraBusBoardPlace> outputs = {{2, 32}, {3, 8}};
    const SimMetraBusSettings first = DefaultSimMetraBus(1, therms, outputs);
    ASSERT_EQ(first.mtherm20.size(), 2U);
    EXPECT_EQ(first.mtherm20[0].busAddress, 16);
    EXPECT_EQ(first.mtherm20[1].busAddress, 40);
    EXPECT_TRUE(first.mao8.empty());
    const SimMetraBusSettings second = DefaultSimMetraBus(2, therms, outputs);
    ASSERT_EQ(second.mtherm20.size(), 1U);
    EXPECT_EQ(second.mtherm20[0].busAddress, 0);
    ASSERT_EQ(second.mao8.size(), 1U);
    EXPECT_EQ(second.mao8[0].busAddress, 32);

    SimBus bus;
    VirtualClock clock;
    SimMetraBus sim(bus, clock, kBase, first);
    // Reads the last channel of the second board, so both the board selection and the defaults up
    // to channel 20 are covered.
    const Mtherm20Result result = Mtherm20Register(bus, kBase, 40, 20, false);
    EXPECT_EQ(result.error, metrabus_error::kNone);
    EXPECT_EQ(result.echo, 20);
    // Every input starts at room temperature and swings about it.
    EXPECT_EQ(result.word, 250);
}

}  // namespace
}  // namespace vtx
