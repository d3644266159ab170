#pragma once

namespace vtx {

struct AcquisitionParts;

// The writes that put the outputs of the card tables onto the cards: the PIO
// port images, the DAS-8 digital states and the MAO-8 output values. In
// demo mode the tables change and no port is touched.

// The three port bytes of PIO card `card` from its output image, first bit of
// a port in its least significant bit.
void WritePioImage(AcquisitionParts& system, int card);

// OP1..OP4 of DAS-8 card `card` from its digital states 1..4 (OP4 the most
// significant bit of the nibble). A write error is CONTROL 11 with the
// operation's error flag as its kind; false after Esc on it, which leaves the
// DAS-8 cards unserved (their count 0) until the next whole-test load.
bool WriteDas8States(AcquisitionParts& system, int card);

// Output `output` of MAO-8 board `board` becomes the value and the board is
// sent its code.
void WriteMao8Value(AcquisitionParts& system, int board, int output, float value);

// The low or high end of an MAO-8 output's range, in its units.
float Mao8OutputEnd(const AcquisitionParts& system, int board, int output, bool high);

// The PIO images alone at their off-levels, and then on the cards: what a
// PIO set-up, which drives every line to 0, is followed by.
void SetPioImagesOff(AcquisitionParts& system);
void PutPioOutputsOff(AcquisitionParts& system);

// Every controlled digital output at its off-level in the tables (the PIO
// images, the DAS-8 states) and every MAO-8 output value at its off end, so
// that no level from before comes back without a decision.
void SetOutputImagesOff(AcquisitionParts& system);

}  // namespace vtx
