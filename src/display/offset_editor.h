#pragma once

#include <string>

namespace vtx {

struct FormsParts;
class TextScreen;

// Whether the live table of a card type offers Ctrl+O: the analog cards
// DAS-8, EXP-16 and MTHERM-20.
bool HasOffsetEditor(int cardType);

// "Ctrl-O : Set Analog Offsets" where the live table of such a card has room
// for it.
void ShowOffsetHint(TextScreen& screen, int cardType);

// The two-field editor at the bottom of the live table: a channel number of
// the card, its present offset, and a new one, checked as a number, kept in
// the point's parameter record and written back to the test's file.
// Monitoring goes on meanwhile. Returns the key that ended the editor when
// the live table should take it (a key other than a digit, Backspace, Enter
// or Esc); empty otherwise.
std::string EditOffsets(FormsParts& system, int cardType, int card);

}  // namespace vtx
