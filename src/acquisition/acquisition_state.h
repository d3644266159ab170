#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vtx {

// The seconds between the last ten consecutive monitoring cycles, newest
// first as entry 1.
class CycleGapHistory {
  public:
    static constexpr int kEntries = 10;

    // Every entry set to the acquisition interval, as when the tables are sized.
    void Fill(std::int32_t seconds) { gaps_.fill(seconds); }
    // A new newest gap; the oldest falls out.
    void Push(std::int32_t seconds);

    std::int32_t& at(int entry) { return gaps_.at(static_cast<std::size_t>(entry - 1)); }
    std::int32_t at(int entry) const { return gaps_.at(static_cast<std::size_t>(entry - 1)); }

    // Seconds covered by the newest `count` gaps: the time since a point read
    // every `count` cycles was last read. A point read less often than the
    // history reaches back takes the whole history scaled up in proportion.
    double SecondsOverNewest(int count) const;

  private:
    std::array<std::int32_t, kEntries> gaps_{};
};

// What the monitoring cycle keeps between cycles and the drivers and the
// point value processor read.
struct AcquisitionState {
    // Cycles since monitoring was switched on; 0 during the first cycle.
    std::int32_t CycleCount = 0;
    CycleGapHistory Gaps;
    // Set while the cycle counter is at most 1.
    bool FirstCycle = true;
    // Set during a cycle in which the data files are written.
    bool AfterWrite = false;
    // The last cycle wrote the data files: its full values are the records.
    bool LastCycleWrote = false;

    // Whether the live screens may show the values of the last cycle: not
    // those of a first cycle nor of the cycle after a write, where the
    // processing keys start over. A cycle that wrote shows what it stored.
    bool ValuesReady() const { return (CycleCount != 0 && !FirstCycle) || LastCycleWrote; }
};

}  // namespace vtx
