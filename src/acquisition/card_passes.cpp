/*
 * Runs the per-card loops of the acquisition cycle over the card tables in AcquisitionParts. An
 * input loop binds callbacks to one card row, hands the row's settings and values to the driver,
 * calls CheckDiskSpace, and only then looks at whether the read succeeded and a record is due.
 * False is kept for a full drive; a failed read leaves its loop with true, so the cycle can go on.
 * AfterWrite in the shared acquisition state decides whether records are appended, and
 * CheckDiskSpace clears it when the drive is full. PIO cards go through the same check and append
 * without a driver read.
 */
#include "acquisition/card_passes.h"

#include <random>

#include "acquisition/acquisition_parts.h"
#include "acquisition/card_records.h"
#include "acquisition/card_tables.h"
#include "acquisition/driver_services.h"
#include "acquisition/drivers/ctm05.h"
#include "acquisition/drivers/das8.h"
#include "acquisition/drivers/exp16.h"
#include "acquisition/drivers/metrabus.h"
#include "acquisition/point_processor.h"
#include "acquisition/run_switch.h"
#include "storage/drive_room.h"
#include "storage/month_dir.h"
#include "support/messages/message_table.h"

namespace vtx {

namespace {

constexpr int kDiskFullMessage = 7;

// A failed append has reported itself; the cycle goes on with the next card.
void appendRecord(AcquisitionParts& system, int cardType, int card) {
    // The stamp is built at the append, after the caller's CheckDiskSpace, so it carries the date
    // fields and record time as they stand at that moment.
    AppendCardRecord(system, cardType, card, CycleStamp(system));
}

// The point value processor on one slot of an input card.
template <typename Card>
auto slotProcessor(AcquisitionParts& system, Card& card, int cardType, int cardNumber) {
    // The closure refers to the card row itself, so it must not be used after SizePointTables has
    // re-created the rows. Card type and number are copied, since these parameters end with this
    // function.
    return [&system, &card, cardType, cardNumber](int slot, float reading, bool deltaInput,
                                                  PointValues& values) {
        ProcessPointValue(system, system.cards.Acquisition, card.parameters.at(slot),
                          PointIdentity{cardType, cardNumber, slot}, reading, deltaInput, values);
    };
}

template <typename Card>
std::function<int(int)> slotInterval(Card& card) {
    // Int is looked up when the driver calls, so a change to the parameter record shows at the
    // next call.
    return [&card](int slot) { return card.parameters.at(slot).Int; };
}

Das8Services das8Services(AcquisitionParts& system, int cardNumber) {
    Das8Card& card = system.cards.Das8.at(cardNumber);
    return {slotProcessor(system, card, card_type::kDas8, cardNumber), slotInterval(card),
            DemoUniform(system), Das8Reporter(system)};
}

Exp16Services exp16Services(AcquisitionParts& system, int cardNumber) {
    Exp16Card& card = system.cards.Exp16.at(cardNumber);
    const auto process = slotProcessor(system, card, card_type::kExp16, cardNumber);
    // This callback has no delta argument, so every EXP-16 channel is processed with deltaInput
    // false. The processor closure is copied in because the local one ends when this function
    // returns.
    return {[process](int channel, float reading, PointValues& values) {
                process(channel, reading, false, values);
            },
            slotInterval(card), DemoUniform(system), Exp16Reporter(system), Exp16Notifier(system)};
}

Ctm05Services ctm05Services(AcquisitionParts& system, int cardNumber) {
    Ctm05Card& card = system.cards.Ctm05.at(cardNumber);
    return {slotProcessor(system, card, card_type::kCtm05, cardNumber), slotInterval(card),
            DemoUniform(system), Ctm05Reporter(system)};
}

MetraBusServices mtherm20Services(AcquisitionParts& system, int board) {
    Mtherm20Card& card = system.cards.Mtherm20.at(board);
    const auto process = slotProcessor(system, card, card_type::kMtherm20, board);
    // As for the EXP-16, readings are passed on as non-delta inputs; the board number takes the
    // place of the card number in PointIdentity.
    return {[process](int channel, float value, PointValues& values) {
                process(channel, value, false, values);
            },
            slotInterval(card), DemoUniform(system), MetraBusReporter(system)};
}

// The EXP-16 loop bound is read afresh each time: an Esc on a driver
// message sets the card count to 0.
bool readExp16Cards(AcquisitionParts& system) {
    // The EXP-16 read needs the settings of DAS-8 card 1. Without that row, at(1) below would
    // throw, so the pass ends here with true.
    if (!system.cards.Das8.has(1)) {
        return true;
    }
    const Exp16Cycle cycle{system.cards.Acquisition, system.settings.DemoMode};
    Das8Settings& das8Card1 = system.cards.Das8.at(1).settings;
    for (int cardNumber = 1;
         cardNumber <= system.settings.Exp16Count && system.cards.Exp16.has(cardNumber);
         ++cardNumber) {
        Exp16Card& card = system.cards.Exp16.at(cardNumber);
        const Exp16Services services = exp16Services(system, cardNumber);
        const bool read = ReadExp16Card(system.machine.bus, cycle, cardNumber, das8Card1,
                                        card.settings, system.cards.Exp16Shared, services);
        // Exp16Shared is one buffer for all EXP-16 cards, so a card must be converted before the
        // next read refills it. After a failed read there is nothing to convert.
        if (read) {
            ConvertExp16Card(cycle, cardNumber, card.settings, system.cards.Exp16Shared,
                             card.values, services);
        }
        if (!CheckDiskSpace(system)) {
            return false;
        }
        // Tested after the disk check, so a full drive still gives false. The true returned here
        // ends the EXP-16 loop but lets the caller go on to the DAS-8 cards.
        if (!read) {
            return true;
        }
        if (system.cards.Acquisition.AfterWrite) {
            appendRecord(system, card_type::kExp16, cardNumber);
        }
    }
    return true;
}

}  // namespace

// Only monitoring writes records, so a full drive has nothing to stop while
// monitoring is off: controls go on reading their cards without a message
// every cycle.
bool CheckDiskSpace(AcquisitionParts& system) {
    if (!system.run.monitoring()) {
        return true;
    }
    // The limit itself still passes: 2000 free bytes go on, 1999 stop monitoring. With monitoring
    // off, the next call returns at the first test, so the message is not repeated each cycle.
    if (DataDriveFreeBytes(system) < kMinimumFreeBytes) {
        SwitchMonitoringOff(system);
        ShowMessage(system, MessageText(MessageModule::Driv, kDiskFullMessage), 0);
        // Cleared so that no append that tests this flag later in the cycle writes to the full
        // drive.
        system.cards.Acquisition.AfterWrite = false;
        return false;
    }
    if (!ResolveMonthDir(system)) {
        SwitchMonitoringOff(system);
    }
    return true;
}

bool CyclesWanted(const AcquisitionParts& system) {
    return system.run.anyRunning() || system.tick.LiveDisplay;
}

bool ReadDas8AndExp16Cards(AcquisitionParts& system) {
    // CyclesWanted is evaluated once, so every DAS-8 card of the pass gets the same answer even if
    // CheckDiskSpace switches monitoring off between two cards.
    const Das8Cycle cycle{system.cards.Acquisition, system.settings.DemoMode, CyclesWanted(system)};
    for (int cardNumber = 1;
         cardNumber <= system.settings.Das8.count && system.cards.Das8.has(cardNumber);
         ++cardNumber) {
        // Placed under card 1 so that the EXP-16 pass runs once per cycle, just before that card's
        // own read. With a DAS-8 count of 0 neither runs.
        if (cardNumber == 1 && !readExp16Cards(system)) {
            return false;
        }
        Das8Card& card = system.cards.Das8.at(cardNumber);
        const bool read = ReadDas8Card(system.machine.bus, cycle, cardNumber, card.settings,
                                       card.values, das8Services(system, cardNumber));
        if (!CheckDiskSpace(system)) {
            return false;
        }
        if (!read) {
            return true;
        }
        if (system.cards.Acquisition.AfterWrite) {
            appendRecord(system, card_type::kDas8, cardNumber);
            // The reset has to follow the append, because the record is built from these same
            // values.
            ResetDas8CounterValues(card.values);
        }
    }
    return true;
}

bool ReadCtm05Cards(AcquisitionParts& system) {
    const bool demo = system.settings.DemoMode;
    const Ctm05Cycle cycle{system.cards.Acquisition, demo};
    for (int cardNumber = 1;
         cardNumber <= system.settings.Ctm05.count && system.cards.Ctm05.has(cardNumber);
         ++cardNumber) {
        Ctm05Card& card = system.cards.Ctm05.at(cardNumber);
        const Ctm05Services services = ctm05Services(system, cardNumber);
        const bool read =
            ReadCtm05Card(system.machine.bus, cycle, card.settings, card.values, services);
        if (!CheckDiskSpace(system)) {
            return false;
        }
        if (!read) {
            return true;
        }
        if (system.cards.Acquisition.AfterWrite) {
            appendRecord(system, card_type::kCtm05, cardNumber);
            // Re-arming comes after the append, since the record takes its counts from
            // card.values, which is handed to the re-arm as well.
            RearmCtm05Card(system.machine.bus, demo, true, card.settings, card.values, services);
        }
    }
    return true;
}

void RearmCtm05Cards(AcquisitionParts& system, bool arm) {
    for (int cardNumber = 1;
         cardNumber <= system.settings.Ctm05.count && system.cards.Ctm05.has(cardNumber);
         ++cardNumber) {
        Ctm05Card& card = system.cards.Ctm05.at(cardNumber);
        // The services are built anew for each card because their callbacks are bound to a single
        // row.
        if (!RearmCtm05Card(system.machine.bus, system.settings.DemoMode, arm, card.settings,
                            card.values, ctm05Services(system, cardNumber))) {
            return;
        }
    }
}

bool WritePioCards(AcquisitionParts& system) {
    // The bound is the number of table rows alone; the configured count is not consulted.
    for (int card = 1; card <= system.cards.Pio.count(); ++card) {
        if (!CheckDiskSpace(system)) {
            return false;
        }
        if (system.cards.Acquisition.AfterWrite) {
            appendRecord(system, card_type::kPio, card);
        }
    }
    return true;
}

bool ReadMtherm20Boards(AcquisitionParts& system) {
    const GeneralSettings& settings = system.settings;
    if (settings.MetraBus.count < 1) {
        return true;
    }
    const MetraBusCycle cycle{system.cards.Acquisition, settings.DemoMode};
    for (int board = 1; board <= settings.Mtherm20Count && system.cards.Mtherm20.has(board);
         ++board) {
        Mtherm20Card& card = system.cards.Mtherm20.at(board);
        // The base address is looked up per board, since boards may name different interface
        // cards.
        const int base = MetraBusInterfaceBase(settings.MetraBus, card.settings.InterfaceCard);
        const bool read =
            ReadMtherm20Board(system.machine.bus, cycle, card.settings, base, card.values,
                              system.cards.MetraBusMismatches, mtherm20Services(system, board));
        if (!CheckDiskSpace(system)) {
            return false;
        }
        if (!read) {
            return true;
        }
        if (system.cards.Acquisition.AfterWrite) {
            appendRecord(system, card_type::kMtherm20, board);
        }
    }
    return true;
}

}  // namespace vtx
