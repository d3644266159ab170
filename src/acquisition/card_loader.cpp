#include "acquisition/card_loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/acquisition_parts.h"
#include "acquisition/card_tables.h"
#include "acquisition/driver_services.h"
#include "acquisition/drivers/ctm05.h"
#include "acquisition/drivers/thermocouple.h"
#include "acquisition/simulated_cards.h"
#include "config/config_store.h"
#include "formats/field_codec.h"
#include "support/messages/message_table.h"
#include "support/screen_services.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr std::string_view kReadMode = "Y";

// DRIV 24 and DRVMET 1: an end channel below its start.
constexpr int kEndBelowStart = 24;
constexpr int kMetraBusEndBelowStart = 1;
constexpr int kMao8InterfaceTooHigh = 2;
constexpr int kMtherm20InterfaceTooHigh = 6;

// A card's section, read with its field texts; fields the file lacks read
// as empty texts.
class Section {
  public:
    Section(AcquisitionParts& system, std::string_view name, int card) {
        read_ = LoadSection(system, name, texts_, std::to_string(card), kReadMode).has_value() &&
                system.global.ReplyFlag != "Y";
    }
    bool read() const { return read_; }

    const std::string& text(int field) const {
        static const std::string kEmpty;
        return field >= 1 && field < static_cast<int>(texts_.size())
                   ? texts_[static_cast<std::size_t>(field)]
                   : kEmpty;
    }
    // A number field rounded half to even; an empty or unreadable one is 0.
    int number(int field) const {
        const double value = std::nearbyint(ParseNumber(text(field)).value_or(0.0));
        return static_cast<int>(std::clamp(value,
                                           static_cast<double>(std::numeric_limits<int>::min()),
                                           static_cast<double>(std::numeric_limits<int>::max())));
    }
    std::string name(int field) const {
        return PadRight(Left(text(field), kPointNameLength), kPointNameLength);
    }

  private:
    FieldTexts texts_;
    bool read_ = false;
};

// The channels a card reads, first..last.
struct ChannelRange {
    int first = 0;
    int last = 0;
};

// An end below the start becomes the start, with the message. The range is
// then kept within the card's channels so that no driver is sent to a slot
// the card does not have; a blank range stays 0..0, nothing read.
ChannelRange checkedRange(AcquisitionParts& system, int first, int last, int channels,
                          std::string_view message) {
    if (last < first) {
        ShowMessage(system, message, message_kind::kNotice);
        last = first;
    }
    first = std::clamp(first, 0, channels);
    last = std::clamp(last, 0, channels);
    if (first == 0 && last > 0) {
        first = 1;
    }
    return {first, last};
}

ChannelRange drivRange(AcquisitionParts& system, const Section& section, int firstField,
                       int channels) {
    return checkedRange(system, section.number(firstField), section.number(firstField + 1),
                        channels, MessageText(MessageModule::Driv, kEndBelowStart));
}

ChannelRange metraBusRange(AcquisitionParts& system, const Section& section, int channels) {
    return checkedRange(system, section.number(1), section.number(2), channels,
                        MessageText(MessageModule::Drvmet, kMetraBusEndBelowStart));
}

template <int N>
void readNames(const Section& section, int cardType, Numbered<std::string, N>& names) {
    for (int slot = 1; slot <= N; ++slot) {
        names.at(slot) = section.name(PointNameField(cardType, slot));
    }
}

// The card's records from PTPARAM; a card beyond the section's four keeps
// the blank records of sizing.
template <typename Card>
void readParameters(AcquisitionParts& system, int cardType, int card, Card& row) {
    const std::vector<PointParameters> records = ReadCardPointParameters(system, cardType, card);
    const int stored = std::min(static_cast<int>(records.size()) - 1, Card::kSlots);
    for (int slot = 1; slot <= stored; ++slot) {
        row.parameters.at(slot) = records[static_cast<std::size_t>(slot)];
        row.parameters.at(slot).Int = std::max(row.parameters.at(slot).Int, 1);
    }
}

int baseAddress(const CardBank& bank, int card) {
    return card <= CardBank::kMaxCards ? bank.baseAddress(card) : 0;
}

// The gain as the card's switches are labelled: "1,000" reads as 1000.
float gainOf(const std::string& text) {
    if (text == "1,000") {
        return 1000.0F;
    }
    return static_cast<float>(ParseNumber(text).value_or(0.0));
}

// A letter without a polynomial leaves the coefficients as they were.
void fillCoefficients(Exp16Settings& exp) {
    if (const ThermocouplePolynomial* polynomial = ThermocoupleCoefficients(exp.ThermocoupleType)) {
        exp.Coefficients = *polynomial;
    }
}

// DasIn: 1-2 analog range, 11 logic key, 19 digital lines read, 22 counters
// read; the names around them.
void loadDas8(AcquisitionParts& system, const Section& section, int card, Das8Settings& das) {
    das.BaseAddress = baseAddress(system.settings.Das8, card);
    const ChannelRange range = drivRange(system, section, 1, das8_slot::kLastAnalog);
    das.StartChannel = range.first;
    das.EndChannel = range.last;
    readNames(section, card_type::kDas8, das.Names);
    ApplyDas8LogicKey(das, section.text(11));
    das.DigitalEnabled = section.text(19) == "Y";
    das.CountersEnabled = section.text(22) == "Y";
}

// ExpIn: 1-2 channels read, 3 gain, 4 DAS-8 channel, 5-6 thermocouple
// channels, 7 type letter, 8 unit letter, 9-24 names.
void loadExp16(AcquisitionParts& system, const Section& section, Exp16Settings& exp) {
    const ChannelRange range = drivRange(system, section, 1, Exp16Settings::kChannels);
    exp.StartChannel = range.first;
    exp.EndChannel = range.last;
    exp.Gain = gainOf(section.text(3));
    exp.DasChannel = section.number(4);
    const ChannelRange thermocouples = drivRange(system, section, 5, Exp16Settings::kChannels);
    exp.FirstThermocouple = thermocouples.first;
    exp.LastThermocouple = thermocouples.last;
    exp.ThermocoupleType = section.text(7);
    exp.TemperatureUnit = section.text(8);
    readNames(section, card_type::kExp16, exp.Names);
    fillCoefficients(exp);
}

// PioIn: 1-2 bits stored, 3 control word, 4 logic key, 5-28 names, 29-52
// direction letters.
void loadPio(AcquisitionParts& system, const Section& section, int card, PioSettings& pio) {
    constexpr int kFirstDirectionField = 29;
    pio.BaseAddress = baseAddress(system.settings.Pio, card);
    const ChannelRange range = drivRange(system, section, 1, PioSettings::kBits);
    pio.StartBit = range.first;
    pio.EndBit = range.last;
    pio.ControlWord = section.text(3);
    pio.LogicKey = section.text(4);
    pio.InvertInputs = pio.LogicKey == "R";
    readNames(section, card_type::kPio, pio.Names);
    for (int bit = 1; bit <= PioSettings::kBits; ++bit) {
        pio.Direction.at(bit) = section.text(kFirstDirectionField + bit - 1);
        const bool reversed = pio.LogicKey == "I" && pio.Direction.at(bit) == "I";
        pio.OnLevel.at(bit) = reversed ? 0 : 1;
        pio.OffLevel.at(bit) = reversed ? 1 : 0;
    }
    // The ports are programmed by the next cycle's control and PIO step.
    system.tick.PioSetupRequest = true;
}

// CtmIn: five fields per counter: use flag, name, source, gating, edge.
void loadCtm05(AcquisitionParts& system, const Section& section, int card, Ctm05Settings& ctm) {
    constexpr int kFieldsPerCounter = 5;
    ctm.BaseAddress = baseAddress(system.settings.Ctm05, card);
    readNames(section, card_type::kCtm05, ctm.Names);
    for (int n = 1; n <= Ctm05Settings::kCounters; ++n) {
        const int first = kFieldsPerCounter * (n - 1) + 1;
        Ctm05Counter& counter = ctm.Counters.at(n);
        counter.Used = section.text(first) == "X";
        counter.Source = section.number(first + 2);
        counter.Gating = section.number(first + 3);
        counter.Edge = section.number(first + 4);
    }
    const Ctm05Services services{{}, {}, {}, Ctm05Reporter(system)};
    SetUpCtm05Card(system.machine.bus, system.settings.DemoMode, ctm, services);
}

// MTh20In: 1-2 channels, 3 interface card type, 4 interface card, 5 bus
// address, then name and channel letter per channel.
void loadMtherm20(AcquisitionParts& system, const Section& section, Mtherm20Settings& board) {
    const ChannelRange range = metraBusRange(system, section, Mtherm20Settings::kChannels);
    board.StartChannel = range.first;
    board.EndChannel = range.last;
    board.InterfaceType = section.text(3);
    board.InterfaceCard = section.number(4);
    board.BusAddress = section.number(5);
    readNames(section, card_type::kMtherm20, board.Names);
    for (int channel = 1; channel <= Mtherm20Settings::kChannels; ++channel) {
        board.ChannelLetter.at(channel) = section.text(2 * channel + 5);
    }
    if (board.InterfaceCard > system.settings.MetraBus.count) {
        ShowMessage(system, MessageText(MessageModule::Drvmet, kMtherm20InterfaceTooHigh),
                    message_kind::kNotice);
    }
}

// Mao8In: 1-2 outputs, 3 bus address, 4 interface card type, 5 interface
// card, then name and range letter per output.
void loadMao8(AcquisitionParts& system, const Section& section, Mao8Settings& board) {
    const ChannelRange range = metraBusRange(system, section, Mao8Settings::kOutputs);
    board.StartOutput = range.first;
    board.EndOutput = range.last;
    board.BusAddress = section.number(3);
    board.InterfaceType = section.text(4);
    board.InterfaceCard = section.number(5);
    readNames(section, card_type::kMao8, board.Names);
    for (int output = 1; output <= Mao8Settings::kOutputs; ++output) {
        board.RangeLetter.at(output) = section.text(2 * output + 5);
    }
    if (board.InterfaceCard > system.settings.MetraBus.count) {
        ShowMessage(system, MessageText(MessageModule::Drvmet, kMao8InterfaceTooHigh),
                    message_kind::kNotice);
    }
}

// The setup section of each card type.
constexpr std::array<std::string_view, 6> kSections = {"DasIn", "ExpIn",   "PioIn",
                                                       "CtmIn", "MTh20In", "Mao8In"};

void loadRow(AcquisitionParts& system, const Section& section, int cardType, int card) {
    CardTables& tables = system.cards;
    switch (cardType) {
        case card_type::kDas8:
            loadDas8(system, section, card, tables.Das8.at(card).settings);
            readParameters(system, cardType, card, tables.Das8.at(card));
            break;
        case card_type::kExp16:
            loadExp16(system, section, tables.Exp16.at(card).settings);
            readParameters(system, cardType, card, tables.Exp16.at(card));
            break;
        case card_type::kPio:
            loadPio(system, section, card, tables.Pio.at(card).settings);
            readParameters(system, cardType, card, tables.Pio.at(card));
            break;
        case card_type::kCtm05:
            loadCtm05(system, section, card, tables.Ctm05.at(card).settings);
            readParameters(system, cardType, card, tables.Ctm05.at(card));
            break;
        case card_type::kMtherm20:
            loadMtherm20(system, section, tables.Mtherm20.at(card).settings);
            readParameters(system, cardType, card, tables.Mtherm20.at(card));
            break;
        default:
            loadMao8(system, section, tables.Mao8.at(card).settings);
            break;
    }
}

bool hasRow(const CardTables& tables, int cardType, int card) {
    switch (cardType) {
        case card_type::kDas8:
            return tables.Das8.has(card);
        case card_type::kExp16:
            return tables.Exp16.has(card);
        case card_type::kPio:
            return tables.Pio.has(card);
        case card_type::kCtm05:
            return tables.Ctm05.has(card);
        case card_type::kMtherm20:
            return tables.Mtherm20.has(card);
        case card_type::kMao8:
            return tables.Mao8.has(card);
        default:
            return false;
    }
}

// Loads cards first..last of a type; false when one failed, which ends the
// type's loading with ReplyFlag cleared.
bool loadCards(AcquisitionParts& system, int cardType, int first, int last) {
    for (int card = first; card <= last; ++card) {
        LoadCardSetup(system, cardType, card);
        if (system.global.ReplyFlag == "Y") {
            system.global.ReplyFlag.clear();
            return false;
        }
    }
    return true;
}

// The banks whose every installed card needs a base address, in the order
// they are checked.
struct AddressedBank {
    CardBank GeneralSettings::*bank;
    std::string_view name;
};
constexpr std::array<AddressedBank, 4> kAddressedBanks = {{
    {&GeneralSettings::Das8, "Das-8"},
    {&GeneralSettings::Ctm05, "Ctm-05"},
    {&GeneralSettings::Pio, "Pio"},
    {&GeneralSettings::MetraBus, "MetraBus"},
}};

bool hasEveryAddress(const CardBank& bank) {
    const int cards = std::min(bank.count, CardBank::kMaxCards);
    for (int card = 1; card <= cards; ++card) {
        if (bank.baseAddress(card) < 1) {
            return false;
        }
    }
    return true;
}

}  // namespace

void LoadEveryCard(AcquisitionParts& system) {
    const GeneralSettings& settings = system.settings;
    if (settings.Das8.count >= 1) {
        const bool firstLoaded = loadCards(system, card_type::kDas8, 1, 1);
        loadCards(system, card_type::kExp16, 1, settings.Exp16Count);
        if (firstLoaded) {
            loadCards(system, card_type::kDas8, 2, settings.Das8.count);
        }
    }
    loadCards(system, card_type::kPio, 1, settings.Pio.count);
    loadCards(system, card_type::kCtm05, 1, settings.Ctm05.count);
    loadCards(system, card_type::kMtherm20, 1, settings.Mtherm20Count);
    loadCards(system, card_type::kMao8, 1, settings.Mao8Count);
}

void LoadCardSetup(AcquisitionParts& system, int cardType, int card) {
    if (!hasRow(system.cards, cardType, card)) {
        return;
    }
    const Section section(system, kSections.at(static_cast<std::size_t>(cardType - 1)), card);
    if (!section.read()) {
        system.global.ReplyFlag = "Y";
        return;
    }
    loadRow(system, section, cardType, card);
}

bool BaseAddressCountCheck(AcquisitionParts& system) {
    for (const AddressedBank& entry : kAddressedBanks) {
        if (!hasEveryAddress(system.settings.*entry.bank)) {
            const std::string name(entry.name);
            ShowMessage(system,
                        MessageText(MessageModule::Driv, 8) + name +
                            MessageText(MessageModule::Driv, 9) + name +
                            MessageText(MessageModule::Driv, 10),
                        0);
            return false;
        }
    }
    return true;
}

}  // namespace vtx
