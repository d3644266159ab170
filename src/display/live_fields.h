#pragma once

#include <string>
#include <vector>

namespace vtx {

struct CalcParts;
struct FormDefinition;
struct StoredRecord;

// The two value sets the monitoring cycle keeps of every point.
enum class ValueSet { Instant, Full };

// One point of the tables; not held when they have no such card or slot.
struct LivePoint {
    bool held = false;
    std::string name;
    float value = 0.0F;
};
// Slot 1.. of a card of a type 1..7 (the resultants by number), with the
// value of the set (the MAO-8 outputs have one).
LivePoint ReadLivePoint(const CalcParts& system, int cardType, int card, int slot, ValueSet set);

// The texts of a live table's fields [1..n] for one card of a type 1..7: the
// point names in the name fields and, in the value fields, each value of the
// chosen set fitted into its field, or "NA" and "EXP" where the channel-use
// test puts them. A card or channel the tables do not hold shows "NA". The
// MAO-8 outputs have one set only.
void FillLiveFields(const CalcParts& system, int cardType, int card, ValueSet set,
                    const FormDefinition& form, std::vector<std::string>& texts);

// The names alone, the value fields blank: the table before its first
// values.
void FillLiveNames(const CalcParts& system, int cardType, int card, const FormDefinition& form,
                   std::vector<std::string>& texts);

// The same from a stored record: its values fitted into the value fields.
// The DAS-8 digital and counter fields show what was stored, except the
// output bits of card 1 while EXP-16 cards are installed: "EXP".
void FillStoredFields(const CalcParts& system, int cardType, int card, const StoredRecord& record,
                      const FormDefinition& form, std::vector<std::string>& texts);

}  // namespace vtx
