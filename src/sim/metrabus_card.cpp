#include "sim/metrabus_card.h"

#include <algorithm>
#include <cmath>

namespace vtx {

namespace {

inline constexpr int kPorts = 2;
inline constexpr int kData = 0;
inline constexpr int kAddressStatus = 1;
inline constexpr std::uint8_t kBusy = 0x80;
inline constexpr std::uint8_t kFloating = 0xFF;

// MTHERM-20 registers, from its bus address.
inline constexpr int kChannelRegister = 0;
inline constexpr int kLowRegister = 1;
inline constexpr int kHighRegister = 2;
inline constexpr int kMtherm20Registers = 3;

// The channel select byte: channel 1..20 in bits 0..4, bit 5 the voltage input.
inline constexpr std::uint8_t kVoltageFlag = 0x20;
inline constexpr std::uint8_t kChannelBits = 0x1F;

inline constexpr double kStepsPerDegree = 10.0;
inline constexpr double kStepsPerVolt = 400.0;
inline constexpr double kLowestReading = -32768.0;
inline constexpr double kHighestReading = 32767.0;

std::uint16_t wordOf(double steps) {
    const double clipped = std::clamp(std::round(steps), kLowestReading, kHighestReading);
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(clipped));
}

std::uint8_t echoOf(std::uint8_t value, const SimMetraBusFaults& faults) {
    return faults.wrongEcho ? static_cast<std::uint8_t>(value ^ 0x01) : value;
}

bool answers(int address, int busAddress, int registers, const SimMetraBusFaults& faults) {
    return !faults.absent && address >= busAddress && address < busAddress + registers;
}

}  // namespace

SimMetraBusSettings DefaultSimMetraBus(int interfaceCard,
                                       const std::vector<SimMetraBusBoardPlace>& mtherm20,
                                       const std::vector<SimMetraBusBoardPlace>& mao8) {
    constexpr double kRoomDegrees = 25.0;
    constexpr double kDegreesSwing = 5.0;
    constexpr double kMidVolts = 2.5;
    constexpr double kVoltsSwing = 1.0;
    constexpr double kPeriodStep = 60.0;  // s: input n swings once in n minutes
    SimMetraBusSettings settings;
    for (const SimMetraBusBoardPlace& place : mtherm20) {
        if (place.interfaceCard != interfaceCard) {
            continue;
        }
        SimMtherm20Settings board;
        board.busAddress = place.busAddress;
        for (std::size_t input = 0; input < board.temperatures.size(); ++input) {
            const double period = kPeriodStep * static_cast<double>(input + 1);
            board.temperatures[input] = {SimSignal::Shape::Sine, kRoomDegrees, kDegreesSwing,
                                         period};
            board.volts[input] = {SimSignal::Shape::Sine, kMidVolts, kVoltsSwing, period};
        }
        settings.mtherm20.push_back(board);
    }
    for (const SimMetraBusBoardPlace& place : mao8) {
        if (place.interfaceCard == interfaceCard) {
            SimMao8Settings board;
            board.busAddress = place.busAddress;
            settings.mao8.push_back(board);
        }
    }
    return settings;
}

SimMetraBus::SimMetraBus(SimBus& bus, const Clock& clock, int base,
                         const SimMetraBusSettings& settings)
    : clock_(clock), base_(base) {
    for (const SimMtherm20Settings& board : settings.mtherm20) {
        mtherm20_.push_back({board});
    }
    for (const SimMao8Settings& board : settings.mao8) {
        mao8_.push_back({board});
    }
    if (settings.absent || base < 0 || base > 0xFFFF) {
        return;
    }
    mapping_ = bus.map(
        static_cast<std::uint16_t>(base), kPorts, [this](std::uint16_t port) { return read(port); },
        [this](std::uint16_t port, std::uint8_t value) { write(port, value); });
}

int SimMetraBus::mao8Code(std::size_t board, int output) const {
    return mao8_.at(board).codes.at(static_cast<std::size_t>(output - 1));
}

double SimMetraBus::seconds() const {
    return static_cast<double>(clock_.nowMillis()) / 1000.0;
}

std::uint8_t SimMetraBus::read(std::uint16_t port) {
    return port - base_ == kData ? readData() : status();
}

void SimMetraBus::write(std::uint16_t port, std::uint8_t value) {
    if (port - base_ == kAddressStatus) {
        address_ = value;
    } else {
        writeData(value);
    }
}

std::uint8_t SimMetraBus::status() {
    Mtherm20Board* board = addressedMtherm20();
    if (board == nullptr) {
        return 0;
    }
    bool busy = board->settings.faults.busyNeverClears;
    if (board->busyLeft > 0) {
        --board->busyLeft;
        busy = true;
    }
    return busy ? kBusy : 0;
}

std::uint8_t SimMetraBus::readData() {
    if (Mtherm20Board* board = addressedMtherm20()) {
        switch (address_ - board->settings.busAddress) {
            case kChannelRegister:
                return echoOf(board->channelByte, board->settings.faults);
            case kLowRegister:
                return static_cast<std::uint8_t>(board->word & 0xFF);
            case kHighRegister:
                return static_cast<std::uint8_t>(board->word >> 8);
            default:
                return kFloating;
        }
    }
    if (Mao8Board* board = addressedMao8()) {
        const auto output = static_cast<std::size_t>(address_ - board->settings.busAddress);
        return echoOf(board->codes.at(output), board->settings.faults);
    }
    return kFloating;
}

void SimMetraBus::writeData(std::uint8_t value) {
    if (Mtherm20Board* board = addressedMtherm20()) {
        if (address_ - board->settings.busAddress == kChannelRegister) {
            convert(*board, value);
        }
        return;
    }
    if (Mao8Board* board = addressedMao8()) {
        board->codes.at(static_cast<std::size_t>(address_ - board->settings.busAddress)) = value;
        if (log_ != nullptr) {
            log_->record(SimOutputKind::Mao8Code, base_, address_, value);
        }
    }
}

// The input is sampled when its channel is selected; a channel outside
// 1..20 converts to 0.
void SimMetraBus::convert(Mtherm20Board& board, std::uint8_t channelByte) {
    board.channelByte = channelByte;
    board.busyLeft = std::max(0, board.settings.busyReads);
    const int channel = channelByte & kChannelBits;
    if (channel < 1 || channel > SimMtherm20Settings::kChannels) {
        board.word = 0;
        return;
    }
    const auto input = static_cast<std::size_t>(channel - 1);
    board.word =
        (channelByte & kVoltageFlag) != 0
            ? wordOf(SimSignalValue(board.settings.volts.at(input), seconds()) * kStepsPerVolt)
            : wordOf(SimSignalValue(board.settings.temperatures.at(input), seconds()) *
                     kStepsPerDegree);
}

// The first board that answers on the bus address, in the order given.
SimMetraBus::Mtherm20Board* SimMetraBus::addressedMtherm20() {
    for (Mtherm20Board& board : mtherm20_) {
        if (answers(address_, board.settings.busAddress, kMtherm20Registers,
                    board.settings.faults)) {
            return &board;
        }
    }
    return nullptr;
}

SimMetraBus::Mao8Board* SimMetraBus::addressedMao8() {
    for (Mao8Board& board : mao8_) {
        if (answers(address_, board.settings.busAddress, SimMao8Settings::kOutputs,
                    board.settings.faults)) {
            return &board;
        }
    }
    return nullptr;
}

}  // namespace vtx
