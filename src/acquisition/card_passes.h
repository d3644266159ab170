#pragma once

#include <cstdint>

namespace vtx {

struct AcquisitionParts;

// The card loops of the acquisition cycle, one per card type in the cycle's
// order. Each reads its cards through their driver, runs the disk-space check
// after every card and, in a cycle that writes, appends the card's record.
// False when the data drive filled up: the cycle ends there. A driver's
// message left with Esc ends that type's loop only.

// The EXP-16 cards (read through DAS-8 card 1, so right before it), then
// the DAS-8 cards.
bool ReadDas8AndExp16Cards(AcquisitionParts& system);
// The CTM-05 cards; a card whose record is written is re-armed at once, so
// that its counts cover one disk-write interval.
bool ReadCtm05Cards(AcquisitionParts& system);
// The PIO cards' records: their bits were read by the control and PIO step.
bool WritePioCards(AcquisitionParts& system);
// The MTHERM-20 boards, when a MetraBus interface card is installed.
bool ReadMtherm20Boards(AcquisitionParts& system);

// Re-arms the counters of every CTM-05 card from 0; without `arm` they are
// left disarmed. Stops at a message left with Esc.
void RearmCtm05Cards(AcquisitionParts& system, bool arm);

// Free bytes below which the data drive counts as full.
inline constexpr std::int64_t kMinimumFreeBytes = 2000;

// False when the data drive is full: monitoring has been switched off and
// the operator told, and the cycle must end at once.
bool CheckDiskSpace(AcquisitionParts& system);

// Monitoring is on, controls are on or suspended, or a live screen is open.
bool CyclesWanted(const AcquisitionParts& system);

}  // namespace vtx
