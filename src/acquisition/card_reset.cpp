#include "acquisition/card_reset.h"

#include "acquisition/acquisition_parts.h"
#include "acquisition/driver_services.h"
#include "acquisition/drivers/card_ports.h"
#include "acquisition/drivers/das8.h"
#include "acquisition/drivers/pio.h"
#include "acquisition/output_writes.h"

namespace vtx {

namespace {

// The loaded cards, not the count: a driver that gave up on the cards set
// the count to 0, yet their outputs may still be on. A row whose card has not
// been loaded yet (start-up puts the outputs safe before the cards are read)
// has no base address and no output to make safe. After the reset to 0 the
// controlled outputs get their off-levels: a reverse-acting output is off at
// 1. False after Esc on a write error.
bool putDas8OutputsSafe(AcquisitionParts& system) {
    const Das8Services services{{}, {}, {}, Das8Reporter(system)};
    CardRows<Das8Card>& cards = system.cards.Das8;
    for (int card = 1; card <= cards.count(); ++card) {
        Das8Settings& settings = cards.at(card).settings;
        if (!UsableBase(settings.BaseAddress, das8_port::kSpan)) {
            continue;
        }
        if (!SetDas8OutputsSafe(system.machine.bus, settings, services)) {
            return false;
        }
    }
    SetOutputImagesOff(system);
    for (int card = 1; card <= cards.count(); ++card) {
        if (UsableBase(cards.at(card).settings.BaseAddress, das8_port::kSpan) &&
            !WriteDas8States(system, card)) {
            return false;
        }
    }
    return true;
}

void putMao8OutputsSafe(AcquisitionParts& system) {
    CardRows<Mao8Card>& boards = system.cards.Mao8;
    for (int board = 1; board <= boards.count(); ++board) {
        for (int output = 1; output <= Mao8Card::kSlots; ++output) {
            WriteMao8Value(system, board, output, boards.at(board).outputs.at(output));
        }
    }
}

}  // namespace

void PutOutputsInSafeState(AcquisitionParts& system) {
    if (system.settings.DemoMode) {
        SetOutputImagesOff(system);
        return;
    }
    putDas8OutputsSafe(system);
    SetOutputImagesOff(system);
    ResetPioOutputs(system.machine.bus, system.cards.Pio, kAllPioCards);
    PutPioOutputsOff(system);
    putMao8OutputsSafe(system);
}

}  // namespace vtx
