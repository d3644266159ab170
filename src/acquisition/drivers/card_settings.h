#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vtx {

// N values numbered 1..N, as the operator counts channels, bits, counters
// and outputs. at() refuses a number outside 1..N.
template <typename T, int N>
class Numbered {
  public:
    Numbered() = default;
    explicit Numbered(const T& value) { values_.fill(value); }

    T& at(int number) { return values_.at(index(number)); }
    const T& at(int number) const { return values_.at(index(number)); }
    static constexpr int size() { return N; }

  private:
    static std::size_t index(int number) { return static_cast<std::size_t>(number - 1); }
    std::array<T, N> values_{};
};

// A point name: 7 characters, blank padded.
inline constexpr int kPointNameLength = 7;
inline const std::string kBlankPointName(kPointNameLength, ' ');

// One EXP-16 thermocouple multiplexer as its "ExpIn" section sets it. Every
// EXP-16 hangs on DAS-8 card 1: its output on DasChannel, its channel address
// on OP1..OP4, its cold-junction sensor on channel 8.
struct Exp16Settings {
    static constexpr int kChannels = 16;
    static constexpr int kCoefficients = 10;

    int StartChannel = 0;  // channels read, 1..16, end >= start
    int EndChannel = 0;
    float Gain = 0.0F;   // as set on the card; 0 stops its conversion
    int DasChannel = 0;  // 1..8 on DAS-8 card 1
    // Channels outside this range are read as plain volts.
    int FirstThermocouple = 0;
    int LastThermocouple = 0;
    std::string ThermocoupleType;  // "E", "J", "K", "R", "S" or "T"
    std::string TemperatureUnit;   // "F" Fahrenheit, anything else Celsius
    Numbered<std::string, kChannels> Names{kBlankPointName};
    // c0..c9 of T = c0 + c1 x + ... + c9 x^9, x in volts, T in degrees C;
    // element 0 is c0.
    std::array<float, kCoefficients> Coefficients{};
};

// One PIO card (three 8-bit ports, 24 lines) as its "PioIn" section sets it.
struct PioSettings {
    static constexpr int kBits = 24;

    int BaseAddress = 0;
    int StartBit = 0;  // bits shown and stored, 1..24, end >= start
    int EndBit = 0;
    // 8 characters "1", "0" or "x": the port directions, 1 input.
    std::string ControlWord;
    // "R" inverts every bit not marked "O" as it is read; "I" reverses the
    // output levels of the bits marked "I".
    std::string LogicKey;
    bool InvertInputs = false;
    Numbered<std::string, kBits> Names{kBlankPointName};
    Numbered<std::string, kBits> Direction;  // "I" input, "O" output
    // The levels the control engine writes for ON and OFF.
    Numbered<int, kBits> OnLevel;
    Numbered<int, kBits> OffLevel;
    // The bits a control entry drives, and the level each output bit is to
    // have: the port image the control pass writes whole, a port at a time.
    Numbered<bool, kBits> Controlled;
    Numbered<int, kBits> OutputImage;

    // State the driver keeps: the last byte read from (or written to) ports
    // A, B and C, and 0 or 1 per bit from the last reading, after inversion.
    static constexpr int kPorts = 3;
    Numbered<int, kPorts> PortTable;
    Numbered<int, kBits> BitState;
};

// One counter of a CTM-05 card.
struct Ctm05Counter {
    bool Used = false;  // use flag "X"
    int Source = 0;     // count source code, 0..15
    int Gating = 0;     // gating code, 0..7
    int Edge = 0;       // 0 rising, 1 falling
};

// One CTM-05 counter/timer card (five 16-bit counters) as its "CtmIn"
// section sets it.
struct Ctm05Settings {
    static constexpr int kCounters = 5;

    int BaseAddress = 0;
    Numbered<std::string, kCounters> Names{kBlankPointName};
    Numbered<Ctm05Counter, kCounters> Counters;

    // State the driver keeps: per counter the events counted since arming
    // as the previous reading found them (0..65536), 0 after arming.
    Numbered<std::int32_t, kCounters> LastCount;
};

// One MTHERM-20 MetraBus board as its "MTh20In" section sets it.
struct Mtherm20Settings {
    static constexpr int kChannels = 20;

    int StartChannel = 0;  // 1..20, end >= start
    int EndChannel = 0;
    std::string InterfaceType;  // "Mdb-64" or "Mid-64"
    int InterfaceCard = 0;      // 1..4 in the MetraBus row
    int BusAddress = 0;         // the board also answers on the next two
    Numbered<std::string, kChannels> Names{kBlankPointName};
    Numbered<std::string, kChannels> ChannelLetter;  // "V" voltage, else thermocouple
};

// One MAO-8 MetraBus analog output board as its "Mao8In" section sets it.
struct Mao8Settings {
    static constexpr int kOutputs = 8;

    int StartOutput = 0;  // 1..8, end >= start
    int EndOutput = 0;
    int BusAddress = 0;  // output k answers on the address + k - 1
    std::string InterfaceType;
    int InterfaceCard = 0;
    Numbered<std::string, kOutputs> Names{kBlankPointName};
    // "I" 4..20 mA, "V" 0..10 V, "v" 0..5 V, "-V" -10..10 V, "-v" -5..5 V.
    Numbered<std::string, kOutputs> RangeLetter;

    // State the driver keeps: the byte each output last read back.
    Numbered<int, kOutputs> Echo;
};

}  // namespace vtx
