#pragma once

#include <string>

namespace vtx {

struct ControlParts;
struct ControlEntry;

// How the entries of the Control Operation Table reach their outputs: the
// levels of the digital slots, the writers the control pass uses, and the
// test of an entry's card.

// The output-level update: for every entry in use on a loaded card, the
// on- and off-level of its digital slot from the action key its control
// type uses ("R": on 0, off 1; otherwise on 1, off 0), the slot marked as
// controlled, and for an MAO-8 output the end it goes to when off (high for
// an "E" or "P" entry whose action key is "R"). Slots without an entry are
// not controlled. Run before every control pass, after every load of the
// tables and after the settings change, so that the safe state always
// knows the off-levels.
void UpdateOutputLevels(ControlParts& system);

// Whether the entry names a card the loaded test has (its card type, a card
// number within the loaded cards and a slot of the card), so that a damaged
// table never reaches past the cards.
bool EntryCardLoaded(const ControlParts& system, const ControlEntry& entry);

// The outputs of one pass, written in the tables first and on the cards at
// its end.
struct OutputPass {
    int highestPioCard = 0;  // 0: no PIO entry was written
};

// A digital entry's level (0 or 1) into the PIO port image or the DAS-8
// digital state of its slot.
void WriteDigitalEntry(ControlParts& system, OutputPass& pass, int entry, int level);

// The PIO port images of cards 1..the highest written, with real hardware.
void WritePioPorts(ControlParts& system, const OutputPass& pass);

// OP1..OP4 of every DAS-8 card, except card 1 while EXP-16 cards are
// installed (their multiplexers use those outputs). False after Esc on a
// write error: the pass ends there.
bool WriteDas8Outputs(ControlParts& system);

// An analog entry's value onto its MAO-8 output, through the MAO-8 driver.
void WriteAnalogEntry(ControlParts& system, int entry, float value);

// The on- or off-level (1 or 0) of a digital entry's slot.
int DigitalLevel(const ControlParts& system, const ControlEntry& entry, bool on);

// A digital entry's level written and shown: "ON" for 1, "OFF" for 0, so a
// reverse-acting output that is on shows "OFF".
void PutDigitalLevel(ControlParts& system, OutputPass& pass, int entry, int level);

// A value as the table's 7-character columns show it; it reads back as the
// value written.
std::string ControlValueText(float value);

// The low or high end of an analog entry's output range.
float AnalogEnd(const ControlParts& system, int entry, bool high);

}  // namespace vtx
