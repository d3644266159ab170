#pragma once

#include <functional>
#include <string_view>

#include "acquisition/drivers/pio.h"

namespace vtx {

struct AcquisitionParts;

// What the program hands its drivers: report functions that show a driver's
// message and apply the card type's rule for an Esc answer, and the PIO's
// point processing. The drivers themselves know only their bus, their
// settings and these functions.

// Shows a driver's message; true when the driver is to give up (Esc).
using DriverReport = std::function<bool(std::string_view text, int kind)>;

// A report function that shows the message through the reporter and, when the
// operator answers with Esc, sets the DAS-8 card count to 0 until the next
// whole-test load.
DriverReport Das8Reporter(AcquisitionParts& system);

// A report function that shows the message through the reporter and, when the
// operator answers with Esc, sets the CTM-05 card count to 0 until the next
// whole-test load.
DriverReport Ctm05Reporter(AcquisitionParts& system);

// A report function that shows the message through the reporter and, when the
// operator answers with Esc, sets the EXP-16 card count to 0 until the next
// whole-test load.
DriverReport Exp16Reporter(AcquisitionParts& system);

// A notify function: the message through the reporter, true after Esc.
DriverReport Exp16Notifier(AcquisitionParts& system);

// A report function that shows the message through the reporter and gives
// true when the operator answered with Esc. No MetraBus message disables a
// card.
DriverReport MetraBusReporter(AcquisitionParts& system);

// Uniform numbers in [0, 1) for demo readings, from the tick's demo source.
std::function<double()> DemoUniform(AcquisitionParts& system);

// The services of the loaded test: its parameter records, its acquisition
// state and its demo random source.
PioServices SystemPioServices(AcquisitionParts& system);

}  // namespace vtx
