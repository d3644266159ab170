/*
 * Moves bytes between a MetraBus interface card and two kinds of board: MTHERM-20 for temperature
 * or voltage inputs, MAO-8 for outputs. A write to the address port selects a board register, and
 * the data port then reaches that register, so address writes must come first. An input passes
 * from the register operation through the signed reading to volts or degrees, then to the process
 * callback. An output passes from value to 8-bit code to data port, and the echo read back stays
 * in the board's settings. Echo mismatches are counted in one counter per board kind, which the
 * caller must keep between calls.
 */
#include "acquisition/drivers/metrabus.h"

#include <algorithm>
#include <string>

#include "acquisition/drivers/card_ports.h"
#include "support/messages/message_table.h"
#include "support/number_text.h"
#include "support/rounding.h"
#include "support/strings.h"

namespace vtx {

namespace {

// DRVMET messages of the drivers.
namespace message {
inline constexpr int kOutputsDoNotVerify = 5;
inline constexpr int kChannelNumber = 7;
inline constexpr int kDoesNotCorrelate = 8;
}  // namespace message

// Both mismatch messages are plain notices.
inline constexpr int kMismatchKind = 0;
// Mismatches that go unreported before the next one is reported.
inline constexpr int kUnreportedMismatches = 10;

inline constexpr int kHighestBusAddress = 255;
inline constexpr int kNoBoard = 0;
inline constexpr int kMao8Registers = Mao8Settings::kOutputs;
inline constexpr int kMao8FullScale = 255;

inline constexpr int kNegativeFrom = 32767;
inline constexpr int kNegativeShift = 65535;
inline constexpr double kStepsPerVolt = 400.0;
inline constexpr double kStepsPerDegree = 10.0;

struct Mao8RangeRow {
    std::string_view letter;
    Mao8Range range;
};

// Matching is by exact case: "V" spans 0..10 while "v" spans 0..5.
inline constexpr Mao8RangeRow kMao8Ranges[] = {
    {"I", {4, 20}},  // mA
    {"V", {0, 10}}, {"v", {0, 5}}, {"-V", {-10, 10}}, {"-v", {-5, 5}},
};
inline constexpr Mao8Range kOtherRange = {0, 5};

bool validBase(int base) {
    return UsableBase(base, metrabus_port::kSpan);
}

// A board answers on `registers` consecutive bus addresses, all within the
// 8-bit address port.
bool validBusAddress(int busAddress, int registers) {
    // The last register must fit too: a 3-register board may start at 253 at the highest, since
    // 253 + 3 - 1 = 255.
    return busAddress >= 0 && busAddress + registers - 1 <= kHighestBusAddress;
}

// The one bounded wait on the busy bit. A board whose bit never clears is
// read all the same: its echo says whether the channel was taken.
void waitForConversion(CardPorts& ports) {
    for (int read = 1; read <= kMetraBusBusyReads; ++read) {
        if ((ports.in(metrabus_port::kStatus)&metrabus_status::kBusy) == 0) {
            return;
        }
    }
}

// True when this mismatch is the one to report: the counter restarts after it.
bool reportDue(std::int16_t& counter) {
    // Ten mismatches raise the counter from 0 to 10 in silence; the eleventh finds 10, resets it
    // and is reported.
    if (counter >= kUnreportedMismatches) {
        counter = 0;
        return true;
    }
    ++counter;
    return false;
}

std::string drvmetText(int number) {
    return MessageText(MessageModule::Drvmet, number);
}

std::string notCorrelatingText(int channel) {
    return drvmetText(message::kChannelNumber) + StrInt(channel) +
           drvmetText(message::kDoesNotCorrelate);
}

// Cycle 0 takes every channel; after that a divisor of 5 takes cycles 5, 10, 15. A divisor of zero
// or less is raised to 1, which avoids a division by zero and makes the channel due in every
// cycle.
bool due(const MetraBusCycle& cycle, const MetraBusServices& services, int channel) {
    const std::int32_t n = cycle.state.CycleCount;
    return n == 0 || n % std::max(1, services.interval(channel)) == 0;
}

// Demo readings of channel c lie in 150 + c .. 351 + 3c: about 15 to 41
// degrees, or 0.4 to 1 V.
int demoReading(const MetraBusServices& services, int channel) {
    return RoundHalfEven(services.uniform() * (2 * channel + 201) + 150 + channel);
}

// The reading of a real channel, or nothing when it is not to be processed.
// False in `ok` after Esc on the mismatch message.
struct ChannelReading {
    bool ok = true;
    bool read = false;
    int reading = 0;
};

ChannelReading readChannel(PortBus& bus, const Mtherm20Settings& board, int interfaceBase,
                           int channel, MetraBusEchoes& echoes, const MetraBusServices& services) {
    const bool voltage = Mtherm20IsVoltage(board.ChannelLetter.at(channel));
    const Mtherm20Result result =
        Mtherm20Register(bus, interfaceBase, board.BusAddress, channel, voltage);
    // The default result is ok but not read, so a refused channel is skipped without counting a
    // mismatch and the pass goes on.
    if (result.error == metrabus_error::kRefused) {
        return {};
    }
    const bool mismatch = result.echo != channel;
    // The order of these operands matters: the counter moves only on a mismatch, and the message
    // appears only when a report is due.
    const bool escaped = mismatch && reportDue(echoes.Mtherm20) &&
                         services.report(notCorrelatingText(channel), kMismatchKind);
    // A mismatch alone does not hold the reading back, as that depends on the error flag. Esc
    // does, because the caller ends the pass before processing it.
    return {!escaped, result.error == metrabus_error::kNone, Mtherm20Reading(result.word)};
}

}  // namespace

Mtherm20Result Mtherm20Register(PortBus& bus, int interfaceBase, int busAddress, int channel,
                                bool voltage) {
    if (!validBase(interfaceBase) || !validBusAddress(busAddress, mtherm20_register::kSpan) ||
        channel < 1 || channel > Mtherm20Settings::kChannels) {
        return {0, 0, metrabus_error::kRefused};
    }
    const int flag = voltage ? kMtherm20VoltageFlag : 0;
    CardPorts ports(bus, interfaceBase);
    ports.out(metrabus_port::kAddress, busAddress + mtherm20_register::kChannel);
    // Channel and input kind share one byte: voltage channel 3 goes out as 35, and removing the
    // flag from an echo of 35 gives 3 again.
    ports.out(metrabus_port::kData, channel + flag);
    waitForConversion(ports);
    // The echo has to be read before the next address write, which moves the data port on to the
    // low byte.
    const int echo = ports.in(metrabus_port::kData);
    ports.out(metrabus_port::kAddress, busAddress + mtherm20_register::kLowByte);
    const int low = ports.in(metrabus_port::kData);
    ports.out(metrabus_port::kAddress, busAddress + mtherm20_register::kHighByte);
    const int high = ports.in(metrabus_port::kData);
    ports.out(metrabus_port::kAddress, kNoBoard);
    return {high * 256 + low, echo - flag, metrabus_error::kNone};
}

// For words 0..65535 the result lies in -32767..32767: 32767 stays as it is, 32768 becomes -32767
// and 65535 becomes 0.
int Mtherm20Reading(int word) {
    return word > kNegativeFrom ? word - kNegativeShift : word;
}

// High byte 1 and low byte 44 make the word 300, which is 0.75 V or 30 degrees.
float Mtherm20Value(int reading, bool voltage) {
    return static_cast<float>(reading / (voltage ? kStepsPerVolt : kStepsPerDegree));
}

bool Mtherm20IsVoltage(std::string_view channelLetter) {
    return TrimBoth(channelLetter) == "V";
}

bool ReadMtherm20Board(PortBus& bus, const MetraBusCycle& cycle, const Mtherm20Settings& board,
                       int interfaceBase, Mtherm20Values& values, MetraBusEchoes& echoes,
                       const MetraBusServices& services) {
    // Both ends are clamped to the channels a board has, which keeps the 1-based lookups in range;
    // a start above the end reads nothing.
    const int last = std::min(board.EndChannel, Mtherm20Settings::kChannels);
    for (int channel = std::max(1, board.StartChannel); channel <= last; ++channel) {
        if (!due(cycle, services, channel)) {
            continue;
        }
        // Demo readings bypass the echo check, so they never count as mismatches.
        const ChannelReading reading =
            cycle.demo ? ChannelReading{true, true, demoReading(services, channel)}
                       : readChannel(bus, board, interfaceBase, channel, echoes, services);
        if (!reading.ok) {
            // Channels handled earlier in this pass keep their new values; the later ones keep
            // their old values.
            return false;
        }
        if (reading.read) {
            const bool voltage = Mtherm20IsVoltage(board.ChannelLetter.at(channel));
            services.process(channel, Mtherm20Value(reading.reading, voltage), values.at(channel));
        }
    }
    return true;
}

Mao8Range Mao8RangeOf(std::string_view rangeLetter) {
    const std::string letter = TrimBoth(rangeLetter);
    for (const Mao8RangeRow& row : kMao8Ranges) {
        if (letter == row.letter) {
            return row.range;
        }
    }
    return kOtherRange;
}

int Mao8Code(std::string_view rangeLetter, float value) {
    const Mao8Range range = Mao8RangeOf(rangeLetter);
    // Written as a negated comparison so that a value that is not a number, for which every
    // comparison is false, also ends here.
    if (!(value >= static_cast<float>(range.low))) {
        return 0;
    }
    if (value >= static_cast<float>(range.high)) {
        return kMao8FullScale;
    }
    // Rounding comes before the integer division, which drops the remainder: 12 mA on range "I"
    // gives 8 x 255 = 2040, and 2040 / 16 = 127, not 128.
    const int scaled = RoundHalfEven((static_cast<double>(value) - range.low) * kMao8FullScale);
    return scaled / (range.high - range.low);
}

int WriteMao8Output(PortBus& bus, bool demo, Mao8Settings& board, int interfaceBase, int output,
                    float value, bool readBackOnly, MetraBusEchoes& echoes,
                    const MetraBusServices& services) {
    if (output < 1 || output > Mao8Settings::kOutputs) {
        return 0;
    }
    // A reference into the settings, so each assignment below also updates the echo that later
    // demo or refused calls return.
    int& echo = board.Echo.at(output);
    if (demo || !validBase(interfaceBase) || !validBusAddress(board.BusAddress, kMao8Registers)) {
        return echo;
    }
    CardPorts ports(bus, interfaceBase);
    // Each output has its own bus address: output 3 of a board at 16 is reached at 18.
    ports.out(metrabus_port::kAddress, board.BusAddress + output - 1);
    // Returns before a code is computed: `value` is ignored, nothing is sent, and there is nothing
    // to compare the echo with.
    if (readBackOnly) {
        echo = ports.in(metrabus_port::kData);
        return echo;
    }
    const int code = Mao8Code(board.RangeLetter.at(output), value);
    ports.out(metrabus_port::kData, code);
    echo = ports.in(metrabus_port::kData);
    // The operator's answer to this message is not used; the echo goes back to the caller either
    // way.
    if (echo != code && reportDue(echoes.Mao8)) {
        services.report(drvmetText(message::kOutputsDoNotVerify), kMismatchKind);
    }
    return echo;
}

int MetraBusInterfaceBase(const CardBank& interfaceCards, int interfaceCard) {
    // The count is capped at the table's capacity, so a larger count cannot lead to a lookup past
    // the last card.
    if (interfaceCard < 1 || interfaceCard > std::min(interfaceCards.count, CardBank::kMaxCards)) {
        return 0;
    }
    return interfaceCards.baseAddress(interfaceCard);
}

}  // namespace vtx
