#include "app/monitor_cycle.h"

#include "acquisition/card_passes.h"
#include "acquisition/card_records.h"
#include "acquisition/card_tables.h"
#include "app/monitor_switch.h"
#include "app/system.h"
#include "calc/resultant_record.h"
#include "calc/resultants.h"
#include "storage/drive_room.h"
#include "support/dates.h"
#include "support/messages/message_table.h"

namespace vtx {

namespace {

constexpr std::int32_t kSecondsPerDay = 86400;

std::int32_t timeOfDay(const System& system) {
    return static_cast<std::int32_t>(SecondsOfDay(system.machine.clock.now()));
}

// Records the time since the previous cycle as the newest gap. The gap of a
// first cycle is 0, so no record is written from it.
void recordCycleGap(System& system, std::int32_t now, std::int32_t& nextWriteTime) {
    AcquisitionState& state = system.cards.Acquisition;
    TickState& tick = system.tick;
    const int interval = system.settings.AcquisitionInterval;
    if (tick.Restart) {
        state.CycleCount = 0;
        state.Gaps.Fill(0);
        if (nextWriteTime < now) {
            nextWriteTime = now;
        }
    } else {
        std::int32_t gap = now - tick.PreviousCycleTime;
        if (gap > interval && state.CycleCount < 2) {
            gap = interval;
        }
        state.Gaps.Push(gap);
    }
    if (state.Gaps.at(1) < 0) {
        state.Gaps.at(1) = now - tick.PreviousCycleTime + kSecondsPerDay;
    }
    tick.PreviousCycleTime = now;
}

// A write due at 86400 is due at midnight: the clock never shows 86400.
void wrapWriteTime(System& system, std::int32_t& nextWriteTime) {
    if (nextWriteTime >= kSecondsPerDay) {
        system.tick.WriteWrapGuard =
            system.settings.DiskWriteInterval - nextWriteTime + kSecondsPerDay;
        nextWriteTime -= kSecondsPerDay;
    }
}

// Whether this cycle writes the data files; moves the write time on when it
// does. False also when the data drive is full.
bool testWrite(System& system, std::int32_t now, std::int32_t& nextWriteTime) {
    TickState& tick = system.tick;
    const std::int32_t interval = system.settings.DiskWriteInterval;
    const bool due = nextWriteTime <= now &&
                     system.cards.Acquisition.Gaps.at(1) >= system.settings.AcquisitionInterval &&
                     now <= kSecondsPerDay - tick.WriteWrapGuard;
    if (!due) {
        wrapWriteTime(system, nextWriteTime);
        return true;
    }
    if (system.run.monitoring()) {
        system.cards.Acquisition.AfterWrite = true;
        if (!CheckDiskSpace(system)) {
            return false;
        }
    }
    nextWriteTime += interval;
    if (nextWriteTime < now) {
        while (nextWriteTime <= now && interval > 0) {
            nextWriteTime += interval;
        }
    }
    tick.WriteWrapGuard = 0;
    wrapWriteTime(system, nextWriteTime);
    return true;
}

void countCycle(System& system) {
    AcquisitionState& state = system.cards.Acquisition;
    if (!system.tick.Restart) {
        ++state.CycleCount;
    }
    state.FirstCycle = state.CycleCount <= 1;
}

bool runResultants(System& system) {
    if (system.settings.ResultsKey != "Y" && system.cards.Acquisition.CycleCount != 0) {
        return true;
    }
    ResultantPass(system);
    if (!CheckDiskSpace(system)) {
        return false;
    }
    if (system.cards.Acquisition.AfterWrite) {
        AppendResultantRecord(system, CycleStamp(system));
    }
    return true;
}

// The cards in their fixed order, then the resultants; false when the
// data drive filled up on the way.
bool readEverything(System& system) {
    return ReadDas8AndExp16Cards(system) && ReadCtm05Cards(system) && WritePioCards(system) &&
           ReadMtherm20Boards(system) && runResultants(system);
}

void endCycle(System& system, bool written) {
    AcquisitionState& state = system.cards.Acquisition;
    state.AfterWrite = false;
    state.LastCycleWrote = written;
    if (written) {
        state.CycleCount = 0;
    }
    system.tick.Restart = false;
}

}  // namespace

void RunAcquisitionCycle(System& system, std::int32_t& nextWriteTime) {
    const std::int32_t now = timeOfDay(system);
    system.cards.Acquisition.AfterWrite = false;
    ForgetDataDriveRoom(system);
    recordCycleGap(system, now, nextWriteTime);
    if (!testWrite(system, now, nextWriteTime)) {
        endCycle(system, false);
        return;
    }
    system.tick.RecordTime = TimeText(system.machine.clock.now());
    countCycle(system);
    const bool writing = system.cards.Acquisition.AfterWrite;
    const bool complete = readEverything(system);
    endCycle(system, writing && complete);
}

}  // namespace vtx
