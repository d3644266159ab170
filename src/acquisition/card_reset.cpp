#include "acquisition/card_reset.h"

#include "acquisition/acquisition_parts.h"
#include "acquisition/driver_services.h"
#include "acquisition/drivers/card_ports.h"
#include "acquisition/drivers/das8.h"
#include "acquisition/drivers/pio.h"

namespace vtx {

namespace {

// The loaded cards, not the count: a driver that gave up on the cards set
// the count to 0, yet their outputs may still be on. A row whose card has not
// been loaded yet (start-up puts the outputs safe before the cards are read)
// has no base address and no output to make safe.
void putDas8OutputsSafe(AcquisitionParts& system) {
    const Das8Services services{{}, {}, {}, Das8Reporter(system)};
    CardRows<Das8Card>& cards = system.cards.Das8;
    for (int card = 1; card <= cards.count(); ++card) {
        Das8Settings& settings = cards.at(card).settings;
        if (!UsableBase(settings.BaseAddress, das8_port::kSpan)) {
            continue;
        }
        if (!SetDas8OutputsSafe(system.machine.bus, settings, services)) {
            return;
        }
    }
}

}  // namespace

void PutOutputsInSafeState(AcquisitionParts& system) {
    if (!system.settings.DemoMode) {
        putDas8OutputsSafe(system);
        ResetPioOutputs(system.machine.bus, system.cards.Pio, kAllPioCards);
    }
}

}  // namespace vtx
