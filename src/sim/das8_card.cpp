#include "sim/das8_card.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vtx {

namespace {

inline constexpr int kPorts = 8;
inline constexpr int kLowByte = 0;
inline constexpr int kHighByte = 1;
inline constexpr int kControlStatus = 2;
inline constexpr int kCounter0 = 4;
inline constexpr int kCounter1 = 5;
inline constexpr int kCounter2 = 6;
inline constexpr int kCounterControl = 7;

inline constexpr std::uint8_t kBusy = 0x80;
inline constexpr int kInputShift = 4;
inline constexpr int kFullScale = 4095;
inline constexpr double kStepsPerVolt = 409.6;
inline constexpr double kLowestVolts = -5.0;

// 8254 control word fields.
inline constexpr int kSelectShift = 6;
inline constexpr int kReadBack = 3;
inline constexpr int kAccessShift = 4;
inline constexpr int kLatchCommand = 0;

std::uint16_t conversionOf(double volts) {
    const double steps = std::round((volts - kLowestVolts) * kStepsPerVolt);
    return static_cast<std::uint16_t>(std::clamp(steps, 0.0, static_cast<double>(kFullScale)));
}

double secondsOf(std::int64_t millis) {
    return static_cast<double>(millis) / 1000.0;
}

}  // namespace

SimDas8::SimDas8(SimBus& bus, const Clock& clock, int base, const SimDas8Settings& settings)
    : clock_(clock), base_(base), settings_(settings), lastCount_(clock.nowMillis()) {
    if (settings_.absent || base < 0 || base > 0xFFFF) {
        return;
    }
    mapping_ = bus.map(
        static_cast<std::uint16_t>(base), kPorts, [this](std::uint16_t port) { return read(port); },
        [this](std::uint16_t port, std::uint8_t value) { write(port, value); });
}

void SimDas8::setAnalogSource(int channel, AnalogSource source) {
    sources_.at(static_cast<std::size_t>(channel)) = std::move(source);
}

double SimDas8::seconds() const {
    return secondsOf(clock_.nowMillis());
}

std::uint8_t SimDas8::read(std::uint16_t port) {
    countEvents();
    switch (port - base_) {
        case kLowByte:
            return static_cast<std::uint8_t>((result_ & 0x0F) << 4);
        case kHighByte:
            return static_cast<std::uint8_t>(result_ >> 4);
        case kControlStatus:
            return status();
        case kCounter0:
            return readCounter(counters_[0]);
        case kCounter1:
            return readCounter(counters_[1]);
        case kCounter2:
            return readCounter(counters_[2]);
        default:
            return 0xFF;
    }
}

void SimDas8::write(std::uint16_t port, std::uint8_t value) {
    countEvents();
    switch (port - base_) {
        case kHighByte:
            startConversion();
            break;
        case kControlStatus:
            if (log_ != nullptr && (!outputsWritten_ || (value >> 4) != (control_ >> 4))) {
                log_->record(SimOutputKind::Das8Outputs, base_, 0, value >> 4);
            }
            outputsWritten_ = true;
            control_ = value;
            break;
        case kCounter0:
            writeCounter(counters_[0], value);
            break;
        case kCounter1:
            writeCounter(counters_[1], value);
            break;
        case kCounter2:
            writeCounter(counters_[2], value);
            break;
        case kCounterControl:
            writeCounterControl(value);
            break;
        default:
            break;
    }
}

std::uint8_t SimDas8::status() {
    bool busy = settings_.busyNeverClears;
    if (busyLeft_ > 0) {
        --busyLeft_;
        busy = true;
    }
    const int inputs = (settings_.inputs & 0x07) << kInputShift;
    return static_cast<std::uint8_t>((busy ? kBusy : 0) | inputs | muxChannel());
}

// The multiplexer input is sampled when the conversion starts.
void SimDas8::startConversion() {
    const auto channel = static_cast<std::size_t>(muxChannel());
    const double volts = sources_.at(channel)
                             ? sources_.at(channel)(seconds())
                             : SimSignalValue(settings_.signals.at(channel), seconds());
    const std::uint16_t stuckHigh = settings_.stuckHigh & kFullScale;
    const std::uint16_t stuckLow = settings_.stuckLow & kFullScale;
    result_ = static_cast<std::uint16_t>((conversionOf(volts) | stuckHigh) & ~stuckLow);
    busyLeft_ = std::max(0, settings_.busyReads);
}

// A mode word stops the counter until its count is written; the latch
// command freezes the count until both bytes were read, and a second latch
// before then is ignored. The read-back command is not modelled.
void SimDas8::writeCounterControl(std::uint8_t word) {
    const int select = word >> kSelectShift;
    if (select == kReadBack) {
        return;
    }
    Counter& counter = counters_.at(static_cast<std::size_t>(select));
    const int access = (word >> kAccessShift) & 0x03;
    if (access == kLatchCommand) {
        if (!counter.latched) {
            counter.latched = true;
            counter.latch = counter.element;
        }
        return;
    }
    counter.accessMode = access;
    counter.writeHigh = access == 2;
    counter.readHigh = access == 2;
    counter.counting = false;
    counter.loadPending = false;
    counter.latched = false;
}

void SimDas8::writeCounter(Counter& counter, std::uint8_t value) {
    if (counter.accessMode == 3 && !counter.writeHigh) {
        counter.lowWritten = value;
        counter.writeHigh = true;
        counter.counting = false;
        return;
    }
    if (counter.accessMode == 1) {
        counter.reload = value;
    } else if (counter.accessMode == 2) {
        counter.reload = static_cast<std::uint16_t>(value << 8);
    } else {
        counter.reload = static_cast<std::uint16_t>(value << 8 | counter.lowWritten);
        counter.writeHigh = false;
    }
    counter.loadPending = true;
    counter.counting = true;
}

std::uint8_t SimDas8::readCounter(Counter& counter) {
    const std::uint16_t count = counter.latched ? counter.latch : counter.element;
    const bool high = counter.accessMode == 2 || (counter.accessMode == 3 && counter.readHigh);
    if (counter.accessMode == 3) {
        counter.readHigh = !counter.readHigh;
    }
    if (counter.latched && (counter.accessMode != 3 || !counter.readHigh)) {
        counter.latched = false;
    }
    return static_cast<std::uint8_t>(high ? count >> 8 : count & 0xFF);
}

// Every port access counts; the many accesses within one clock reading
// have no events to add.
void SimDas8::countEvents() {
    const std::int64_t now = clock_.nowMillis();
    if (now == lastCount_) {
        return;
    }
    const double elapsed = std::max(0.0, secondsOf(now) - secondsOf(lastCount_));
    lastCount_ = now;
    for (std::size_t i = 0; i < settings_.eventRates.size(); ++i) {
        Counter& counter = counters_[i];
        counter.pendingEvents += settings_.eventRates[i] * elapsed;
        const double whole = std::floor(counter.pendingEvents);
        counter.pendingEvents -= whole;
        countOn(counter, static_cast<std::int64_t>(whole));
    }
}

// In mode 0 the first event after the count was written loads it, and each
// later one counts down, past 0 to 65535.
void SimDas8::countOn(Counter& counter, std::int64_t events) {
    if (!counter.counting || events <= 0) {
        return;
    }
    if (counter.loadPending) {
        counter.element = counter.reload;
        counter.loadPending = false;
        --events;
    }
    counter.element = static_cast<std::uint16_t>((counter.element - events) & 0xFFFF);
}

}  // namespace vtx
