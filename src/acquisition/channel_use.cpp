/*
 * Answers whether a point slot is read, idle or taken by an EXP-16, working from the card tables
 * and general settings it is given. ChannelUse picks the rule by type code. The three DAS-8 codes
 * go through das8Use, which makes sure the card exists before the analog, digital or counter rule
 * looks it up; the other card codes come down to a range or flag test behind the same existence
 * check. No state is kept between calls, so an answer follows the settings as they stand.
 * ChannelMarker turns the answer into display text.
 */
#include "acquisition/channel_use.h"

#include <algorithm>

namespace vtx {

namespace {

// The DAS-8 analog input that reads the EXP-16 cold-junction sensor.
constexpr int kColdJunctionChannel = 8;
// DSI bits 1..4 are OP1..OP4, the EXP-16 channel address on DAS-8 card 1.
constexpr int kLastOutputBit = 4;

// The mapping has to be explicit: kInUse is -1, and a plain true converted to 1 would read as
// kTakenByExp16.
int inUseWhen(bool used) {
    return used ? channel_use::kInUse : channel_use::kNotInUse;
}

// Both ends count: with 3..5, slot 5 is in use and slot 6 is not. An end below the start leaves no
// slot in use.
int inRange(int slot, int first, int last) {
    return inUseWhen(slot >= first && slot <= last);
}

bool carriesExp16(const GeneralSettings& settings, int card) {
    return card == 1 && settings.Exp16Count >= 1;
}

bool wiredToExp16(const CardTables& tables, const GeneralSettings& settings, int slot) {
    // The setting and the table can differ, for instance after an Esc answer has set the count to
    // 0. Taking the smaller keeps at(exp) within the table and ignores multiplexers beyond the
    // configured count.
    const int installed = std::min(settings.Exp16Count, tables.Exp16.count());
    for (int exp = 1; exp <= installed; ++exp) {
        if (tables.Exp16.at(exp).settings.DasChannel == slot) {
            return true;
        }
    }
    return false;
}

int analogUse(const CardTables& tables, const GeneralSettings& settings, int card, int slot) {
    const Das8Settings& das = tables.Das8.at(card).settings;
    // The range test comes first, so with channels 1..7 slot 8 is not in use even when an EXP-16
    // has its cold-junction sensor there.
    if (slot < das.StartChannel || slot > das.EndChannel) {
        return channel_use::kNotInUse;
    }
    // With channels 1..8 and one EXP-16 on DasChannel 1, slots 1 and 8 are taken and slots 2..7
    // stay in use.
    if (carriesExp16(settings, card) &&
        (slot == kColdJunctionChannel || wiredToExp16(tables, settings, slot))) {
        return channel_use::kTakenByExp16;
    }
    return channel_use::kInUse;
}

int digitalUse(const CardTables& tables, const GeneralSettings& settings, int card, int bit) {
    if (bit < 1 || bit > das8_slot::kDigitalBits) {
        return channel_use::kNotInUse;
    }
    // Tested before DigitalEnabled, because the multiplexer address occupies these bits whether or
    // not digital input is switched on.
    if (bit <= kLastOutputBit && carriesExp16(settings, card)) {
        return channel_use::kTakenByExp16;
    }
    return inUseWhen(tables.Das8.at(card).settings.DigitalEnabled);
}

int counterUse(const CardTables& tables, int card, int counter) {
    return inUseWhen(counter >= 1 && counter <= das8_slot::kCounters &&
                     tables.Das8.at(card).settings.CountersEnabled);
}

int das8Use(const CardTables& tables, const GeneralSettings& settings, std::string_view code,
            int card, int slot) {
    if (!tables.Das8.has(card)) {
        return channel_use::kNotInUse;
    }
    if (code == "DAS") {
        return analogUse(tables, settings, card, slot);
    }
    if (code == "DSI") {
        return digitalUse(tables, settings, card, slot);
    }
    // Only "DSC" gets this far, since ChannelUse passes on just the three DAS-8 codes.
    return counterUse(tables, card, slot);
}

int ctmUse(const CardTables& tables, int card, int counter) {
    // The order of the tests matters: the card must exist before it is looked up, and Counters.at
    // refuses a number outside 1..5.
    return inUseWhen(tables.Ctm05.has(card) && counter >= 1 &&
                     counter <= Ctm05Settings::kCounters &&
                     tables.Ctm05.at(card).settings.Counters.at(counter).Used);
}

}  // namespace

int ChannelUse(const CardTables& tables, const GeneralSettings& settings, std::string_view code,
               int card, int slot) {
    if (code == "DAS" || code == "DSI" || code == "DSC") {
        return das8Use(tables, settings, code, card, slot);
    }
    if (code == "EXP") {
        return tables.Exp16.has(card) ? inRange(slot, tables.Exp16.at(card).settings.StartChannel,
                                                tables.Exp16.at(card).settings.EndChannel)
                                      : channel_use::kNotInUse;
    }
    if (code == "PIO") {
        return tables.Pio.has(card) ? inRange(slot, tables.Pio.at(card).settings.StartBit,
                                              tables.Pio.at(card).settings.EndBit)
                                    : channel_use::kNotInUse;
    }
    if (code == "MTH") {
        return tables.Mtherm20.has(card)
                   ? inRange(slot, tables.Mtherm20.at(card).settings.StartChannel,
                             tables.Mtherm20.at(card).settings.EndChannel)
                   : channel_use::kNotInUse;
    }
    if (code == "CTM") {
        return ctmUse(tables, card, slot);
    }
    if (code == "RES") {
        // Card and slot play no part here; the key alone decides for every result slot.
        return inUseWhen(settings.ResultsKey == "Y");
    }
    return channel_use::kNotInUse;
}

int Mao8OutputUse(const CardTables& tables, int board, int output) {
    return tables.Mao8.has(board) ? inRange(output, tables.Mao8.at(board).settings.StartOutput,
                                            tables.Mao8.at(board).settings.EndOutput)
                                  : channel_use::kNotInUse;
}

std::string_view ChannelMarker(int use) {
    switch (use) {
        case channel_use::kNotInUse:
            return "NA";
        case channel_use::kTakenByExp16:
            return "EXP";
        default:
            return "";
    }
}

}  // namespace vtx
