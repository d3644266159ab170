#pragma once

#include <string_view>

#include "acquisition/acquisition_state.h"
#include "config/point_parameters.h"

namespace vtx {

struct AcquisitionParts;

// The three values every point slot keeps (single precision).
struct PointValues {
    float Full = 0.0F;     // the processed engineering value
    float Instant = 0.0F;  // the latest reading, rate or increment
    float Carry = 0.0F;    // the processing key's state between cycles
};

// Which slot a reading belongs to: card type 1..5, card, slot.
struct PointIdentity {
    int cardType = 0;
    int card = 0;
    int slot = 0;
};

// Turns one reading of a point into its values: scaling and offset, the
// processing key (AKey), then the range key (RKey). `deltaInput` is set when
// the reading is already the number of events since the previous reading
// (counters). Errors are reported through ShowMessage with the card and slot
// named and processing goes on with a defined value; range key "O" switches
// monitoring and controls off.
void ProcessPointValue(AcquisitionParts& system, const AcquisitionState& state,
                       const PointParameters& parameters, const PointIdentity& point, float reading,
                       bool deltaInput, PointValues& values);

}  // namespace vtx
