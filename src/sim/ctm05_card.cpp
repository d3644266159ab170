#include "sim/ctm05_card.h"

#include <algorithm>
#include <cmath>

namespace vtx {

namespace {

inline constexpr int kPorts = 2;
inline constexpr int kData = 0;
inline constexpr int kCommand = 1;

// Commands: the top three bits select the kind; below 0x20 the command
// loads the data pointer (000 EE GGG), otherwise the low five bits are the
// counter mask (bit n - 1 for counter n).
inline constexpr int kKindShift = 5;
inline constexpr int kMaskBits = 0x1F;
inline constexpr int kLoadPointer = 0;
inline constexpr int kArm = 1;
inline constexpr int kLoad = 2;
inline constexpr int kLoadAndArm = 3;
inline constexpr int kDisarmAndSave = 4;
inline constexpr int kSave = 5;
inline constexpr int kDisarm = 6;
inline constexpr std::uint8_t kMasterReset = 0xFF;

inline constexpr int kElementShift = 3;
inline constexpr int kElementBits = 0x03;
inline constexpr int kGroupBits = 0x07;
inline constexpr int kControlGroup = 7;
inline constexpr int kHoldElement = 2;
inline constexpr int kHoldCycle = 3;  // the hold register, stepping hold to hold

// Master mode bit 14 set: the data pointer stays where it was loaded.
inline constexpr std::uint16_t kNoIncrement = 0x4000;
inline constexpr std::uint16_t kModeAfterReset = 0x0B00;

inline constexpr std::int64_t kCountSpan = 65536;

}  // namespace

SimCtm05Settings DefaultSimCtm05Settings() {
    SimCtm05Settings card;
    for (std::size_t i = 0; i < card.eventRates.size(); ++i) {
        card.eventRates[i] = static_cast<double>(i + 1);
    }
    return card;
}

SimCtm05::SimCtm05(SimBus& bus, const Clock& clock, int base, const SimCtm05Settings& settings)
    : clock_(clock), base_(base), settings_(settings), lastCount_(millis()) {
    masterReset();
    if (settings_.absent || base < 0 || base > 0xFFFF) {
        return;
    }
    mapping_ = bus.map(
        static_cast<std::uint16_t>(base), kPorts, [this](std::uint16_t port) { return read(port); },
        [this](std::uint16_t port, std::uint8_t value) { write(port, value); });
}

const SimCtm05::Counter& SimCtm05::counterAt(int counter) const {
    return counters_.at(static_cast<std::size_t>(counter - 1));
}

std::int64_t SimCtm05::millis() const {
    return clock_.nowMillis();
}

// The status register (OUT levels, byte pointer) is not modelled: the
// command port reads 0.
std::uint8_t SimCtm05::read(std::uint16_t port) {
    countEvents();
    if (port - base_ != kData) {
        return 0;
    }
    const std::uint16_t* value = pointedRegister();
    const std::uint16_t word = value != nullptr ? *value : 0;
    const auto byte = static_cast<std::uint8_t>(highByte_ ? word >> 8 : word & 0xFF);
    if (highByte_) {
        advancePointer();
    }
    highByte_ = !highByte_;
    return byte;
}

void SimCtm05::write(std::uint16_t port, std::uint8_t value) {
    countEvents();
    if (port - base_ == kCommand) {
        command(value);
        return;
    }
    if (std::uint16_t* target = pointedRegister()) {
        *target = highByte_ ? static_cast<std::uint16_t>((*target & 0x00FF) | value << 8)
                            : static_cast<std::uint16_t>((*target & 0xFF00) | value);
    }
    if (highByte_) {
        advancePointer();
    }
    highByte_ = !highByte_;
}

void SimCtm05::command(std::uint8_t value) {
    const int mask = value & kMaskBits;
    switch (value >> kKindShift) {
        case kLoadPointer: {
            const int group = value & kGroupBits;
            if (group == 0 || group == 6) {
                return;  // no such group: the pointer stays
            }
            group_ = group;
            element_ = (value >> kElementShift) & kElementBits;
            highByte_ = false;
            return;
        }
        case kArm:
            onCounters(mask, [](Counter& c) { c.armed = true; });
            return;
        case kLoad:
            onCounters(mask, [](Counter& c) { c.count = c.load; });
            return;
        case kLoadAndArm:
            onCounters(mask, [](Counter& c) {
                c.count = c.load;
                c.armed = true;
            });
            return;
        case kDisarmAndSave:
            onCounters(mask, [](Counter& c) {
                c.armed = false;
                c.hold = c.count;
            });
            return;
        case kSave:
            onCounters(mask, [](Counter& c) { c.hold = c.count; });
            return;
        case kDisarm:
            onCounters(mask, [](Counter& c) { c.armed = false; });
            return;
        default:
            // The single-counter commands (output toggles, step) are not
            // modelled.
            if (value == kMasterReset) {
                masterReset();
            }
            return;
    }
}

void SimCtm05::onCounters(int mask, void (*action)(Counter&)) {
    for (std::size_t i = 0; i < counters_.size(); ++i) {
        if ((mask >> i & 1) != 0) {
            action(counters_[i]);
        }
    }
}

// nullptr for the status register, which is not modelled.
std::uint16_t* SimCtm05::pointedRegister() {
    if (group_ == kControlGroup) {
        return element_ < kControlRegisters ? &control_.at(static_cast<std::size_t>(element_))
                                            : nullptr;
    }
    Counter& counter = counters_.at(static_cast<std::size_t>(group_ - 1));
    switch (element_) {
        case 0:
            return &counter.mode;
        case 1:
            return &counter.load;
        default:
            return &counter.hold;
    }
}

// After the high byte the pointer steps mode, load, hold, then the next
// counter's mode (5 wraps to 1); in the hold cycle hold to the next hold;
// in the control group alarm 1, alarm 2, master mode and round again.
void SimCtm05::advancePointer() {
    if ((control_[kMasterMode] & kNoIncrement) != 0) {
        return;
    }
    if (group_ == kControlGroup) {
        if (element_ < kControlRegisters) {
            element_ = (element_ + 1) % kControlRegisters;
        }
        return;
    }
    const int nextGroup = group_ % SimCtm05Settings::kCounters + 1;
    if (element_ == kHoldCycle) {
        group_ = nextGroup;
    } else if (element_ == kHoldElement) {
        group_ = nextGroup;
        element_ = 0;
    } else {
        ++element_;
    }
}

// Every counter disarmed with its mode back to 0x0B00 and its other
// registers cleared; the control registers cleared.
void SimCtm05::masterReset() {
    for (Counter& counter : counters_) {
        counter = Counter{};
        counter.mode = kModeAfterReset;
    }
    control_.fill(0);
    group_ = 1;
    element_ = 0;
    highByte_ = false;
}

void SimCtm05::countEvents() {
    const std::int64_t now = millis();
    const double elapsed =
        static_cast<double>(std::max<std::int64_t>(0, now - lastCount_)) / 1000.0;
    lastCount_ = now;
    for (std::size_t i = 0; i < counters_.size(); ++i) {
        Counter& counter = counters_[i];
        if (!counter.armed || settings_.stuck[i]) {
            counter.pendingEvents = 0.0;  // events at a disarmed counter are lost
            continue;
        }
        counter.pendingEvents += settings_.eventRates[i] * elapsed;
        const double whole = std::floor(counter.pendingEvents);
        counter.pendingEvents -= whole;
        countDown(counter, static_cast<std::int64_t>(whole));
    }
}

// Down through 1 to the terminal count, which reloads the load register; a
// load of 0 makes the period 65536, so from 0 the count goes on at 65535.
void SimCtm05::countDown(Counter& counter, std::int64_t events) {
    if (events <= 0) {
        return;
    }
    const std::int64_t toTerminal = counter.count == 0 ? kCountSpan : counter.count;
    if (events < toTerminal) {
        counter.count = static_cast<std::uint16_t>((counter.count - events) & 0xFFFF);
        return;
    }
    const std::int64_t period = counter.load == 0 ? kCountSpan : counter.load;
    const std::int64_t afterReload = (events - toTerminal) % period;
    counter.count = static_cast<std::uint16_t>((counter.load - afterReload) & 0xFFFF);
}

}  // namespace vtx
