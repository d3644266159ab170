/*
 * Packs the output levels held in the card tables into bytes or range codes for the drivers, and
 * fills those tables with their off levels. The PIO and DAS-8 writers take no value: they send
 * what the table holds, so a caller changes the table first and then calls the writer.
 * WriteMao8Value takes the value and stores it itself. SetOutputImagesOff stops at the tables,
 * while PutPioOutputsOff goes on to write the PIO cards.
 */
#include "acquisition/output_writes.h"

#include "acquisition/acquisition_parts.h"
#include "acquisition/driver_services.h"
#include "acquisition/drivers/das8.h"
#include "acquisition/drivers/metrabus.h"
#include "acquisition/drivers/pio.h"
#include "support/messages/message_table.h"

namespace vtx {

namespace {

constexpr int kOutputWriteError = 11;
constexpr int kBitsPerPort = 8;
constexpr int kDas8Outputs = das8_slot::kLastOutput - das8_slot::kFirstOutput + 1;

// Any nonzero cell counts as a set bit. Ports count from 1 but positions from 0: cells at
// positions 0 and 3 give 1 + 8 = 9.
int portByte(const PioSettings& card, int port) {
    int byte = 0;
    for (int position = 0; position < kBitsPerPort; ++position) {
        if (card.OutputImage.at(PioBitSlot(port, position)) != 0) {
            byte |= 1 << position;
        }
    }
    return byte;
}

// States count from 1 and bits from 0, hence the shift by bit - 1: states 1 and 3 set give 1 + 4 =
// 5.
int das8Nibble(const Das8Settings& card) {
    int nibble = 0;
    for (int bit = 1; bit <= kDas8Outputs; ++bit) {
        if (card.DigitalState.at(bit) != 0) {
            nibble |= 1 << (bit - 1);
        }
    }
    return nibble;
}

}  // namespace

void WritePioImage(AcquisitionParts& system, int card) {
    if (system.settings.DemoMode || !system.cards.Pio.has(card)) {
        return;
    }
    PioSettings& settings = system.cards.Pio.at(card).settings;
    for (int port = 1; port <= PioSettings::kPorts; ++port) {
        WritePioPort(system.machine.bus, settings, port, portByte(settings, port));
    }
}

bool WriteDas8States(AcquisitionParts& system, int card) {
    if (system.settings.DemoMode || !system.cards.Das8.has(card)) {
        return true;
    }
    Das8Settings& settings = system.cards.Das8.at(card).settings;
    const Das8Result result =
        Das8Register(system.machine.bus, settings, das8Nibble(settings), das8_op::kWriteOutputs);
    // The reporter is called only after an error, and its answer is inverted: true from it makes
    // this function return false.
    return result.error == das8_error::kNone ||
           !Das8Reporter(system)(MessageText(MessageModule::Control, kOutputWriteError),
                                 result.error);
}

void WriteMao8Value(AcquisitionParts& system, int board, int output, float value) {
    if (!system.cards.Mao8.has(board)) {
        return;
    }
    Mao8Card& card = system.cards.Mao8.at(board);
    // The table takes the value in demo mode too; the driver is told of the mode instead of being
    // skipped.
    card.outputs.at(output) = value;
    const int base = MetraBusInterfaceBase(system.settings.MetraBus, card.settings.InterfaceCard);
    const MetraBusServices services{{}, {}, DemoUniform(system), MetraBusReporter(system)};
    WriteMao8Output(system.machine.bus, system.settings.DemoMode, card.settings, base, output,
                    value, false, system.cards.MetraBusMismatches, services);
}

float Mao8OutputEnd(const AcquisitionParts& system, int board, int output, bool high) {
    const Mao8Range range =
        Mao8RangeOf(system.cards.Mao8.at(board).settings.RangeLetter.at(output));
    return static_cast<float>(high ? range.high : range.low);
}

void SetPioImagesOff(AcquisitionParts& system) {
    CardRows<PioCard>& cards = system.cards.Pio;
    for (int card = 1; card <= cards.count(); ++card) {
        PioSettings& settings = cards.at(card).settings;
        for (int bit = 1; bit <= PioSettings::kBits; ++bit) {
            // OffLevel counts only for a controlled line; the image of any other line becomes 0
            // whatever its off level says.
            settings.OutputImage.at(bit) =
                settings.Controlled.at(bit) ? settings.OffLevel.at(bit) : 0;
        }
    }
}

void PutPioOutputsOff(AcquisitionParts& system) {
    SetPioImagesOff(system);
    for (int card = 1; card <= system.cards.Pio.count(); ++card) {
        WritePioImage(system, card);
    }
}

void SetOutputImagesOff(AcquisitionParts& system) {
    SetPioImagesOff(system);
    CardTables& cards = system.cards;
    for (int card = 1; card <= cards.Das8.count(); ++card) {
        Das8Settings& settings = cards.Das8.at(card).settings;
        for (int bit = 1; bit <= kDas8Outputs; ++bit) {
            settings.DigitalState.at(bit) =
                settings.Controlled.at(bit) ? settings.OffLevel.at(bit) : 0;
        }
    }
    for (int board = 1; board <= cards.Mao8.count(); ++board) {
        Mao8Card& card = cards.Mao8.at(board);
        for (int output = 1; output <= Mao8Card::kSlots; ++output) {
            // offAtHigh picks the end of the range that means off: on a range of -5 to 5 it stores
            // 5 when set and -5 when clear.
            card.outputs.at(output) =
                Mao8OutputEnd(system, board, output, card.offAtHigh.at(output));
        }
    }
}

}  // namespace vtx
