/*
 * Reads EXP-16 channels through DAS-8 card 1 and converts them to volts or thermocouple
 * temperatures. The work is split in two steps that share an Exp16Readings table: ReadExp16Card
 * clears the fresh flags, takes the cold junction and stores raw readings, then ConvertExp16Card
 * processes the channels that are both due and fresh. Both steps must see the same cycle count and
 * run back to back for one card, since the next card's read overwrites the table.
 */
#include "acquisition/drivers/exp16.h"

#include <algorithm>
#include <string>

#include "acquisition/drivers/das8.h"
#include "acquisition/drivers/thermocouple.h"
#include "support/messages/message_table.h"
#include "support/rounding.h"

namespace vtx {

namespace {

// DRIV messages of this card.
namespace message {
inline constexpr int kGainError = 29;
inline constexpr int kColdJunctionError = 30;
inline constexpr int kCardNumberError = 31;
inline constexpr int kChannelSetError = 32;
inline constexpr int kAcquisitionError = 33;
}  // namespace message

inline constexpr int kGainMessageKind = 50;
inline constexpr int kCardNumberMessageKind = 0;

// A conversion of 2048 is 0 V; the sensor gives 10 steps per degree C.
inline constexpr int kZeroReading = 2048;
inline constexpr double kColdJunctionStepsPerDegree = 10.0;
inline constexpr float kDemoColdJunction = 22.0F;

// 5 / 2048 V per step of the raw reading, divided by the gain in thousands.
inline constexpr int kRawScale = 5;
// This is 1000 / 2048; the 1000 cancels kGainScale, which leaves raw x 5 / (2048 x gain).
inline constexpr double kVoltsPerScaledStep = 0.48828125;
inline constexpr double kGainScale = 1000.0;

std::string drivText(int number) {
    return MessageText(MessageModule::Driv, number);
}

// Both steps ask this, so a channel's interval must not change between them. An interval below 1
// counts as 1, which avoids a division by zero.
bool due(const Exp16Cycle& cycle, const Exp16Services& services, int channel) {
    const std::int32_t n = cycle.state.CycleCount;
    return n == 0 || n % std::max(1, services.interval(channel)) == 0;
}

// A demo channel ch reads 5 + 2 ch .. 4 ch + 46 + 5 + 2 ch.
std::int16_t demoRaw(int channel, double u) {
    // Channel 1 runs from 7 to 57 and channel 2 from 9 to 63, so demo channels can be told apart
    // by their level.
    return static_cast<std::int16_t>(RoundHalfEven(u * (4 * channel + 46) + 5 + 2 * channel));
}

// False after Esc. A failed conversion keeps the previous temperature: a
// reading of 0 would put the junction at -204.8 C and every thermocouple
// of the card hundreds of degrees off.
bool readColdJunction(PortBus& bus, const Exp16Cycle& cycle, Das8Settings& das8Card1,
                      Exp16Readings& readings, const Exp16Services& services) {
    if (cycle.demo) {
        readings.ColdJunction = kDemoColdJunction;
        return true;
    }
    const Das8Result result =
        Das8Register(bus, das8Card1, kExp16ColdJunctionChannel, das8_op::kConvert);
    if (result.error != das8_error::kNone) {
        return !services.report(drivText(message::kColdJunctionError), result.error);
    }
    // Reading 2268 gives (2268 - 2048) / 10 = 22 degrees C.
    readings.ColdJunction =
        static_cast<float>((result.reading - kZeroReading) / kColdJunctionStepsPerDegree);
    return true;
}

// One channel through the multiplexer. A channel whose address or
// conversion failed is not fresh, so its point keeps its values rather than
// taking the -5 V of a missing conversion. False after Esc.
bool readChannel(PortBus& bus, int channel, Das8Settings& das8Card1, const Exp16Settings& card,
                 Exp16Readings& readings, const Exp16Services& services) {
    // Channel 5 puts address 4 on the outputs. Das8Register keeps it in the card's OutputNibble,
    // and the conversion below sends it again with its own channel selection, so the EXP-16
    // address holds while the DAS-8 input is converted. Whatever the outputs carried before is
    // replaced.
    const Das8Result address = Das8Register(bus, das8Card1, channel - 1, das8_op::kWriteOutputs);
    if (address.error != das8_error::kNone) {
        return !services.report(drivText(message::kChannelSetError), address.error);
    }
    const Das8Result result = Das8Register(bus, das8Card1, card.DasChannel, das8_op::kConvert);
    if (result.error != das8_error::kNone) {
        return !services.report(drivText(message::kAcquisitionError), result.error);
    }
    readings.Raw.at(channel) = static_cast<std::int16_t>(result.reading - kZeroReading);
    // Set only after both operations succeeded, as ConvertExp16Card relies on it to skip stale raw
    // values.
    readings.Fresh.at(channel) = true;
    return true;
}

// Channels from FirstThermocouple to LastThermocouple, both included, become temperatures with the
// cold junction taken in the read step; the others stay in volts.
float channelReading(int channel, const Exp16Settings& card, const Exp16Readings& readings) {
    const double volts = Exp16Volts(readings.Raw.at(channel), card.Gain);
    if (channel < card.FirstThermocouple || channel > card.LastThermocouple) {
        return static_cast<float>(volts);
    }
    return ThermocoupleReading(card.Coefficients, card.ThermocoupleType, card.TemperatureUnit,
                               volts, readings.ColdJunction);
}

}  // namespace

bool ReadExp16Card(PortBus& bus, const Exp16Cycle& cycle, int expCard, Das8Settings& das8Card1,
                   const Exp16Settings& card, Exp16Readings& readings,
                   const Exp16Services& services) {
    // Clears every channel before anything can fail, so an early return leaves no flag from a
    // previous card or cycle.
    for (int channel = 1; channel <= Exp16Settings::kChannels; ++channel) {
        readings.Fresh.at(channel) = false;
    }
    if (!readColdJunction(bus, cycle, das8Card1, readings, services)) {
        return false;
    }
    // With no channel fresh, the conversion step has nothing to process for such a card. The
    // answer to the message is ignored and reading goes on.
    if (expCard < 1) {
        services.notify(drivText(message::kCardNumberError), kCardNumberMessageKind);
        return true;
    }
    // The range is clipped to the channels the table holds; a start beyond the end reads nothing.
    for (int channel = std::max(1, card.StartChannel);
         channel <= std::min(card.EndChannel, Exp16Settings::kChannels); ++channel) {
        if (!due(cycle, services, channel)) {
            continue;
        }
        if (cycle.demo) {
            readings.Raw.at(channel) = demoRaw(channel, services.uniform());
            readings.Fresh.at(channel) = true;
        } else if (!readChannel(bus, channel, das8Card1, card, readings, services)) {
            return false;
        }
    }
    return true;
}

bool ConvertExp16Card(const Exp16Cycle& cycle, int expCard, const Exp16Settings& card,
                      const Exp16Readings& readings,
                      Numbered<PointValues, Exp16Settings::kChannels>& values,
                      const Exp16Services& services) {
    // Exp16Volts divides by the gain, so a gain of 0 skips the whole card and its points keep
    // their values.
    if (card.Gain == 0.0F) {
        return !services.notify(drivText(message::kGainError) + std::to_string(expCard) + ".",
                                kGainMessageKind);
    }
    for (int channel = std::max(1, card.StartChannel);
         channel <= std::min(card.EndChannel, Exp16Settings::kChannels); ++channel) {
        if (due(cycle, services, channel) && readings.Fresh.at(channel)) {
            services.process(channel, channelReading(channel, card, readings), values.at(channel));
        }
    }
    return true;
}

// At gain 1 a raw 1024 gives 5120 / 1000 * 0.48828125 = 2.5 V; at gain 100 it gives 0.025 V. Raw
// values of -2048..2047 keep the product within -10240..10235, which fits 16 bits.
double Exp16Volts(int raw, float gain) {
    const auto scaled = static_cast<std::int16_t>(raw * kRawScale);
    return scaled / (static_cast<double>(gain) * kGainScale) * kVoltsPerScaledStep;
}

}  // namespace vtx
