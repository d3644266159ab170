#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace vtx {

// What reached the outputs of the simulated cards, with the moment on the
// clock the cards run on: every PIO port byte and mode set, every change of
// a DAS-8's OP1..OP4 nibble, every MAO-8 output code. Tests and headless
// scripts read it to see what the program put on the hardware.
enum class SimOutputKind {
    PioPort,      // channel: port 1..3
    PioModeSet,   // every line to 0, the value the control word
    Das8Outputs,  // the OP1..OP4 nibble, OP1 in bit 0
    Mao8Code,     // channel: the bus address the output answers on
};

struct SimOutputWrite {
    DateTime when;
    SimOutputKind kind = SimOutputKind::PioPort;
    int base = 0;  // the card's I/O base address
    int channel = 0;
    int value = 0;
};

class SimOutputLog {
  public:
    // A log holds at most this many writes; later ones are counted only.
    static constexpr std::size_t kLargest = std::size_t{1} << 18;

    explicit SimOutputLog(const Clock& clock) : clock_(clock) {}

    void record(SimOutputKind kind, int base, int channel, int value);
    const std::vector<SimOutputWrite>& writes() const { return writes_; }

    // One line a write: "mm/dd/yyyy hh:mm:ss.hh KIND BASE CHANNEL VALUE", the
    // kind "PIO", "PIO-MODE", "DAS8" or "MAO8", numbers in decimal; then,
    // when the log was full, "N more writes not recorded".
    std::string text() const;

  private:
    const Clock& clock_;
    std::vector<SimOutputWrite> writes_;
    std::size_t dropped_ = 0;
};

std::string_view SimOutputKindName(SimOutputKind kind);

}  // namespace vtx
