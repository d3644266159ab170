/*
 * Turns the decision for a control table entry into a level or value on its card.
 * UpdateOutputLevels first derives the on- and off-levels from the entries; DigitalLevel then
 * looks one up, and PutDigitalLevel stores it for the slot and in the shown text. Digital levels
 * wait in the card tables until WritePioPorts and WriteDas8Outputs run at the end of a pass, while
 * WriteAnalogEntry hands its value to the MAO-8 driver at once. OutputPass carries the highest PIO
 * card touched from the first stage to the second.
 */
#include "control/output_channels.h"

#include "acquisition/output_writes.h"
#include "control/control_parts.h"
#include "storage/value_fit.h"
#include "support/number_text.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr int kFirstDas8Output = 9;
constexpr int kValueWidth = 7;
const std::string kShownOn = "ON     ";
const std::string kShownOff = "OFF    ";
constexpr int kLastDas8Output = 12;

// OP1..OP4 are slots 9..12: digital bits 1..4.
int das8Bit(const ControlEntry& entry) {
    // Slot 11, for example, gives 11 - 9 + 1 = 3.
    return entry.slot() - kFirstDas8Output + 1;
}

void clearControlledFlags(CardTables& cards) {
    for (int card = 1; card <= cards.Das8.count(); ++card) {
        cards.Das8.at(card).settings.Controlled = {};
    }
    for (int card = 1; card <= cards.Pio.count(); ++card) {
        cards.Pio.at(card).settings.Controlled = {};
    }
    for (int board = 1; board <= cards.Mao8.count(); ++board) {
        cards.Mao8.at(board).offAtHigh = {};
    }
}

template <typename Settings>
void setLevels(Settings& card, int bit, bool reverse) {
    card.OnLevel.at(bit) = reverse ? 0 : 1;
    card.OffLevel.at(bit) = reverse ? 1 : 0;
    card.Controlled.at(bit) = true;
}

bool analogReverse(const ControlEntry& entry) {
    return (entry.ControlType == "E" && entry.Equation.ActionKey == "R") ||
           (entry.ControlType == "P" && entry.Proportional.ActionKey == "R");
}

}  // namespace

bool EntryCardLoaded(const ControlParts& system, const ControlEntry& entry) {
    const CardTables& cards = system.cards;
    const int card = entry.card();
    const int slot = entry.slot();
    if (entry.isCardType(control::kPio)) {
        return cards.Pio.has(card) && slot >= 1 && slot <= PioSettings::kBits;
    }
    if (entry.isCardType(control::kDas)) {
        return cards.Das8.has(card) && slot >= kFirstDas8Output && slot <= kLastDas8Output;
    }
    if (entry.isCardType(control::kMao)) {
        return cards.Mao8.has(card) && slot >= 1 && slot <= Mao8Card::kSlots;
    }
    return false;
}

void UpdateOutputLevels(ControlParts& system) {
    CardTables& cards = system.cards;
    // The marks are rebuilt from nothing, so a slot whose entry has gone loses its mark; its
    // stored digital on- and off-levels are not reset.
    clearControlledFlags(cards);
    for (int k = 1; k <= control::kEntries; ++k) {
        const ControlEntry& entry = system.control.at(k);
        if (!entry.inUse() || !EntryCardLoaded(system, entry)) {
            continue;
        }
        const bool reverse = entry.digitalActionKey() == "R";
        if (entry.isCardType(control::kPio)) {
            setLevels(cards.Pio.at(entry.card()).settings, entry.slot(), reverse);
        } else if (entry.isCardType(control::kDas)) {
            setLevels(cards.Das8.at(entry.card()).settings, das8Bit(entry), reverse);
        } else {
            // EntryCardLoaded accepts three card types, so only MAO-8 is left for this branch.
            cards.Mao8.at(entry.card()).offAtHigh.at(entry.slot()) = analogReverse(entry);
        }
    }
}

void WriteDigitalEntry(ControlParts& system, OutputPass& pass, int entry, int level) {
    const ControlEntry& e = system.control.at(entry);
    if (!EntryCardLoaded(system, e)) {
        return;
    }
    if (e.isCardType(control::kPio)) {
        system.cards.Pio.at(e.card()).settings.OutputImage.at(e.slot()) = level;
        // WritePioPorts stops at this number, so a card missing from it would keep its new image
        // unsent.
        pass.highestPioCard = std::max(pass.highestPioCard, e.card());
    } else if (e.isCardType(control::kDas)) {
        system.cards.Das8.at(e.card()).settings.DigitalState.at(das8Bit(e)) = level;
    }
}

void WritePioPorts(ControlParts& system, const OutputPass& pass) {
    // Cards below the highest are sent whether touched or not: if only card 3 had an entry, cards
    // 1 to 3 are written.
    for (int card = 1; card <= pass.highestPioCard; ++card) {
        WritePioImage(system, card);
    }
}

bool WriteDas8Outputs(ControlParts& system) {
    const int first = system.settings.Exp16Count > 0 ? 2 : 1;
    // The loop ends at the first card the card table lacks, so a configured count larger than the
    // table does not index past it.
    for (int card = first; card <= system.settings.Das8.count && system.cards.Das8.has(card);
         ++card) {
        if (!WriteDas8States(system, card)) {
            return false;
        }
    }
    return true;
}

void WriteAnalogEntry(ControlParts& system, int entry, float value) {
    const ControlEntry& e = system.control.at(entry);
    if (EntryCardLoaded(system, e) && e.isCardType(control::kMao)) {
        WriteMao8Value(system, e.card(), e.slot(), value);
    }
}

// Makes no card check of its own: call it only after EntryCardLoaded has accepted the entry, and
// not for an MAO-8 entry, which would be looked up as a DAS-8 one.
int DigitalLevel(const ControlParts& system, const ControlEntry& entry, bool on) {
    if (entry.isCardType(control::kPio)) {
        const PioSettings& card = system.cards.Pio.at(entry.card()).settings;
        return on ? card.OnLevel.at(entry.slot()) : card.OffLevel.at(entry.slot());
    }
    const Das8Settings& card = system.cards.Das8.at(entry.card()).settings;
    return on ? card.OnLevel.at(das8Bit(entry)) : card.OffLevel.at(das8Bit(entry));
}

void PutDigitalLevel(ControlParts& system, OutputPass& pass, int entry, int level) {
    WriteDigitalEntry(system, pass, entry, level);
    system.control.at(entry).OutputValue = level == 1 ? kShownOn : kShownOff;
}

std::string ControlValueText(float value) {
    return PadRight(FitValue(TrimBoth(Str(value)), kValueWidth), kValueWidth);
}

// The caller must already know that the entry is an MAO-8 one on a loaded card; its card and slot
// are passed on untested.
float AnalogEnd(const ControlParts& system, int entry, bool high) {
    const ControlEntry& e = system.control.at(entry);
    return Mao8OutputEnd(system, e.card(), e.slot(), high);
}

}  // namespace vtx
