#pragma once

// An installation whose test has every card type the program reads, in real
// mode, on simulated cards that a "SimCards" file drives with known signals:
// DAS-8 cards (the first carrying the EXP-16s), PIO and CTM-05 cards, and
// MTHERM-20 and MAO-8 boards on one MetraBus interface card. The tests of a
// long monitoring run and the acquisition benchmarks share it. The
// configuration is written through the program's own configuration store,
// as the Setup forms would leave it.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ios>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/card_loader.h"
#include "app/background_tick.h"
#include "app/monitor_switch.h"
#include "app/program_end.h"
#include "app/system.h"
#include "app/test_loader.h"
#include "calc/resultants.h"
#include "config/config_store.h"
#include "config/demo_status.h"
#include "config/point_records.h"
#include "formats/fields/geninf.h"
#include "platform/virtual_machine.h"
#include "support/keys.h"

namespace vtx::testing {

// How many cards of each type the test installs. EXP-16s hang on DAS-8
// card 1; every MetraBus board sits on interface card 1.
struct EveryCardCounts {
    int das8 = 1;
    int exp16 = 1;
    int pio = 1;
    int ctm05 = 1;
    int mtherm20 = 1;
    int mao8 = 1;
};

struct EveryCardTest {
    EveryCardCounts cards;
    int acquisitionInterval = 10;  // s
    int diskWriteInterval = 60;    // s
};

// How a test failure names the layout.
inline void PrintTo(const EveryCardTest& test, std::ostream* out) {
    const EveryCardCounts& c = test.cards;
    *out << "DAS-8 " << c.das8 << ", EXP-16 " << c.exp16 << ", PIO " << c.pio << ", CTM-05 "
         << c.ctm05 << ", MTHERM-20 " << c.mtherm20 << ", MAO-8 " << c.mao8 << ", every "
         << test.acquisitionInterval << " s";
}

inline constexpr EveryCardTest kOneOfEachCard{{1, 1, 1, 1, 1, 1}, 10, 60};
// The most cards the configuration takes: four of every card type, and four
// of each MetraBus board (the General Information load holds every count to
// 4, and the point records exist for four cards of each input type).
inline constexpr EveryCardTest kLargestTest{{4, 4, 4, 4, 4, 4}, 1, 60};

// A point driven by a known signal. Its name gets the card number appended.
// `simLine` is the "SimCards" statement of the signal, in the lines of the
// point's card (empty where the card's default or another line drives it).
// Every reading stays within low..high, widened by the tolerance (the
// converter's resolution); for a counter (rate above 0, events a second)
// the stored value is rate x the disk-write interval and the live value
// climbs from 0 to it.
struct KnownPoint {
    int cardType;
    int slot;
    std::string_view name;
    std::string_view simLine;
    std::string_view key;
    double low;
    double high;
    double tolerance;
    double rate = 0.0;
};

// DAS-8 channels 3..6 of card 1 carry the EXP-16 outputs and channel 8 its
// cold-junction sensor, so the analog points use channels 1, 2 and 7. One
// converter step is 10 V / 4096. An EXP-16 step at gain 100 is 24.4 uV,
// about 0.6 degrees of a type K thermocouple. MTHERM-20 boards read tenths
// of a degree and 1/400 V.
inline constexpr KnownPoint kKnownPoints[] = {
    {card_type::kDas8, 1, "DCON", "channel 1 constant 2.5", "I", 2.5, 2.5, 0.003},
    {card_type::kDas8, 2, "DSIN", "channel 2 sine 1.0 600 2.0", "I", 1.0, 3.0, 0.003},
    {card_type::kDas8, 7, "DNEG", "channel 7 constant -1.25", "I", -1.25, -1.25, 0.003},
    {card_type::kDas8, 13, "DIN1", "input 1 on", "I", 1, 1, 0},
    {card_type::kDas8, 14, "DIN2", "", "I", 0, 0, 0},
    {card_type::kDas8, 15, "DIN3", "input 3 on", "I", 1, 1, 0},
    {card_type::kDas8, 16, "DCT1", "counter 1 rate 5", "S", 0, 0, 0, 5},
    {card_type::kDas8, 17, "DCT2", "counter 2 rate 2", "S", 0, 0, 0, 2},
    {card_type::kExp16, 1, "T100", "channel 1 temperature constant 100", "I", 100, 100, 1.0},
    {card_type::kExp16, 2, "TSIN", "channel 2 temperature sine 20 600 200", "I", 180, 220, 1.0},
    {card_type::kExp16, 9, "EVLT", "channel 9 volts constant 0.005", "I", 0.005, 0.005, 1e-4},
    {card_type::kPio, 1, "PA1", "port A constant 0x5A", "I", 0, 0, 0},
    {card_type::kPio, 2, "PA2", "", "I", 1, 1, 0},
    {card_type::kPio, 9, "PB9", "port B square 20", "I", 0, 1, 0},
    {card_type::kPio, 17, "PC17", "port C constant 0x0F", "I", 1, 1, 0},
    {card_type::kPio, 24, "PC24", "", "I", 0, 0, 0},
    {card_type::kCtm05, 1, "CNT1", "counter 1 rate 1", "S", 0, 0, 0, 1},
    {card_type::kCtm05, 2, "CNT2", "counter 2 rate 2", "S", 0, 0, 0, 2},
    {card_type::kCtm05, 3, "CNT3", "counter 3 rate 5", "S", 0, 0, 0, 5},
    {card_type::kCtm05, 4, "CNT4", "counter 4 rate 10", "S", 0, 0, 0, 10},
    {card_type::kCtm05, 5, "CNT5", "counter 5 rate 12.5", "S", 0, 0, 0, 12.5},
    {card_type::kMtherm20, 1, "M25", "channel 1 temperature constant 25", "I", 25, 25, 0.05},
    {card_type::kMtherm20, 2, "MSIN", "channel 2 temperature sine 5 600 50", "I", 45, 55, 0.1},
    {card_type::kMtherm20, 3, "MVLT", "channel 3 volts constant 1.5", "I", 1.5, 1.5, 0.0025},
};

// The MTHERM-20 channel that measures volts; the others are thermocouples.
inline constexpr int kMthermVoltsChannel = 3;

// I/O base addresses (decimal, as General Information holds them): each
// DAS-8 takes 8 ports, a PIO 4, a CTM-05 2 and the MetraBus interface 2.
struct BaseAddresses {
    int first;
    int step;
};
inline constexpr BaseAddresses kDas8Bases{0x300, 8};
inline constexpr BaseAddresses kPioBases{0x320, 4};
inline constexpr BaseAddresses kCtm05Bases{0x330, 2};
inline constexpr int kMetraBusBase = 0x340;
// Bus addresses: an MTHERM-20 answers on three, an MAO-8 on eight.
inline constexpr BaseAddresses kMthermBusAddresses{16, 16};
inline constexpr BaseAddresses kMao8BusAddresses{128, 8};
// EXP-16 card e drives DAS-8 input 2 + e.
inline constexpr int kExp16FirstInput = 3;

inline int BaseOf(const BaseAddresses& bases, int card) {
    return bases.first + (card - 1) * bases.step;
}

inline std::string KnownPointName(const KnownPoint& point, int card) {
    return std::string(point.name) + std::to_string(card);
}

// The "SimCards" description of the test's cards.
inline std::string EveryCardSimCards(const EveryCardCounts& cards) {
    std::ostringstream text;
    const auto hex = [](int value) {
        std::ostringstream number;
        number << "0x" << std::hex << value;
        return number.str();
    };
    const auto linesOf = [&text](int cardType) {
        for (const KnownPoint& point : kKnownPoints) {
            if (point.cardType == cardType && !point.simLine.empty()) {
                text << point.simLine << '\n';
            }
        }
    };
    for (int card = 1; card <= cards.das8; ++card) {
        text << "das8 " << hex(BaseOf(kDas8Bases, card)) << '\n';
        linesOf(card_type::kDas8);
    }
    for (int card = 1; cards.das8 > 0 && card <= cards.exp16; ++card) {
        text << "exp16 " << hex(kDas8Bases.first) << ' ' << kExp16FirstInput + card - 1 << '\n'
             << "type K\ngain 100\ncold-junction constant 22\n";
        linesOf(card_type::kExp16);
    }
    for (int card = 1; card <= cards.pio; ++card) {
        text << "pio " << hex(BaseOf(kPioBases, card)) << '\n';
        linesOf(card_type::kPio);
    }
    for (int card = 1; card <= cards.ctm05; ++card) {
        text << "ctm05 " << hex(BaseOf(kCtm05Bases, card)) << '\n';
        linesOf(card_type::kCtm05);
    }
    if (cards.mtherm20 + cards.mao8 > 0) {
        text << "metrabus " << hex(kMetraBusBase) << '\n';
    }
    for (int board = 1; board <= cards.mtherm20; ++board) {
        text << "mtherm20 " << BaseOf(kMthermBusAddresses, board) << '\n';
        linesOf(card_type::kMtherm20);
    }
    for (int board = 1; board <= cards.mao8; ++board) {
        text << "mao8 " << BaseOf(kMao8BusAddresses, board) << '\n';
    }
    return text.str();
}

// Writes the test's configuration "Data.Dt1" through the configuration store
// of a program state on a work machine over the installation.
class EveryCardWriter {
  public:
    EveryCardWriter(const std::filesystem::path& home, const EveryCardTest& test)
        : vm_(home), machine_(vm_.machine()), test_(test) {
        system_.global.ProgramDir = "C:\\";
        system_.global.TestDigit = "1";
        // A message would wait for a key that never comes: end at once.
        vm_.keyboard.requestEnd();
    }

    bool write() {
        if (!CreateConfiguration(system_, "C:\\Data.Dt1")) {
            return false;
        }
        const EveryCardCounts& cards = test_.cards;
        bool written =
            writeGeneralInformation() &&
            writeFields("EpTotal", 1, {{1, std::to_string(cards.exp16)}}) &&
            writeFields("MbusTot", 1,
                        {{1, std::to_string(cards.mtherm20)}, {2, std::to_string(cards.mao8)}});
        for (int card = 1; card <= cards.das8; ++card) {
            written = written && writeCard(card_type::kDas8, "DasIn", card, das8Fields());
        }
        for (int card = 1; card <= cards.exp16; ++card) {
            written = written && writeCard(card_type::kExp16, "ExpIn", card, exp16Fields(card));
        }
        for (int card = 1; card <= cards.pio; ++card) {
            written = written && writeCard(card_type::kPio, "PioIn", card, pioFields());
        }
        for (int card = 1; card <= cards.ctm05; ++card) {
            written = written && writeCard(card_type::kCtm05, "CtmIn", card, ctm05Fields());
        }
        for (int board = 1; board <= cards.mtherm20; ++board) {
            written =
                written && writeCard(card_type::kMtherm20, "MTh20In", board, mthermFields(board));
        }
        for (int board = 1; board <= cards.mao8; ++board) {
            written = written && writeCard(card_type::kMao8, "Mao8In", board, mao8Fields(board));
        }
        return written && writePointRecords() &&
               WriteDemoStatus(system_, std::string(kDemoStatusLength, ' ')) &&
               WriteResultantFile(system_);
    }

  private:
    struct Field {
        int field;
        std::string text;
    };
    using Fields = std::vector<Field>;

    bool writeFields(std::string_view section, int instance, const Fields& fields) {
        FieldTexts texts;
        if (!LoadSection(system_, section, texts, std::to_string(instance), "Y")) {
            return false;
        }
        for (const Field& field : fields) {
            texts.at(static_cast<std::size_t>(field.field)) = field.text;
        }
        return WriteSection(system_, section, instance, texts);
    }

    // Rows Das-8, Pio, Ctm-05 and MetraBus: type, count, four base addresses.
    // Results off, controls off, data in C:\DATA1.
    bool writeGeneralInformation() {
        const EveryCardCounts& cards = test_.cards;
        Fields fields;
        const auto row = [&fields](int first, std::string_view type, int count,
                                   const BaseAddresses& bases) {
            fields.push_back({first, std::string(type)});
            fields.push_back({first + 1, std::to_string(count)});
            for (int card = 1; card <= count; ++card) {
                fields.push_back({first + 1 + card, std::to_string(BaseOf(bases, card))});
            }
        };
        const bool metraBus = cards.mtherm20 + cards.mao8 > 0;
        row(1, "Das-8", cards.das8, kDas8Bases);
        row(7, "Pio", cards.pio, kPioBases);
        row(13, "Ctm-05", cards.ctm05, kCtm05Bases);
        row(19, metraBus ? "MetraBus" : "None", metraBus ? 1 : 0, {kMetraBusBase, 0});
        row(25, "None", 0, {0, 0});
        const Fields rest = {
            {fields::geninf::kAcquisitionInterval, std::to_string(test_.acquisitionInterval)},
            {fields::geninf::kDiskWriteInterval, std::to_string(test_.diskWriteInterval)},
            {fields::geninf::kGraphPrintInterval, std::to_string(test_.diskWriteInterval)},
            {fields::geninf::kGraphPrintAction, "N"},
            {fields::geninf::kResultsKey, "N"},
            {fields::geninf::kControlKey, "N"},
            {fields::geninf::kDataDir, "C:\\DATA"},
            {fields::geninf::kScreenDir, "C:"},
            {fields::geninf::kGraphicsDir, "C:"},
            {fields::geninf::kStatusText, "Every card on the bus"}};
        fields.insert(fields.end(), rest.begin(), rest.end());
        return writeFields("GenInf", 1, fields);
    }

    // Every analog input, the digital lines and the counters on; direct logic.
    static Fields das8Fields() { return {{1, "1"}, {2, "8"}, {11, "D"}, {19, "Y"}, {22, "Y"}}; }

    // All 16 channels at gain 100, type K on channels 1..8, degrees C.
    static Fields exp16Fields(int card) {
        return {{1, "1"}, {2, "16"}, {3, "100"}, {4, std::to_string(kExp16FirstInput + card - 1)},
                {5, "1"}, {6, "8"},  {7, "K"},   {8, "C"}};
    }

    // All three ports inputs, direct logic; every bit stored.
    static Fields pioFields() {
        constexpr int kFirstDirectionField = 29;
        Fields fields = {{1, "1"}, {2, "24"}, {3, "xxx11x11"}, {4, "D"}};
        for (int bit = 1; bit <= SlotsPerCard(card_type::kPio); ++bit) {
            fields.push_back({kFirstDirectionField + bit - 1, "I"});
        }
        return fields;
    }

    // Counter n used, counting the rising edges of source n, ungated.
    static Fields ctm05Fields() {
        Fields fields;
        for (int n = 1; n <= SlotsPerCard(card_type::kCtm05); ++n) {
            fields.push_back({5 * n - 4, "X"});
            fields.push_back({5 * n - 2, std::to_string(n)});
            fields.push_back({5 * n - 1, "0"});
            fields.push_back({5 * n, "0"});
        }
        return fields;
    }

    static Fields mthermFields(int board) {
        Fields fields = {{1, "1"},
                         {2, "20"},
                         {3, "Mdb-64"},
                         {4, "1"},
                         {5, std::to_string(BaseOf(kMthermBusAddresses, board))}};
        for (int channel = 1; channel <= SlotsPerCard(card_type::kMtherm20); ++channel) {
            fields.push_back({2 * channel + 5, channel == kMthermVoltsChannel ? "V" : "T"});
        }
        return fields;
    }

    // Outputs of 0..10 V.
    static Fields mao8Fields(int board) {
        Fields fields = {{1, "1"},
                         {2, "8"},
                         {3, std::to_string(BaseOf(kMao8BusAddresses, board))},
                         {4, "Mdb-64"},
                         {5, "1"}};
        for (int output = 1; output <= SlotsPerCard(card_type::kMao8); ++output) {
            fields.push_back({2 * output + 5, "V"});
        }
        return fields;
    }

    bool writeCard(int cardType, std::string_view section, int card, Fields fields) {
        for (const KnownPoint& point : kKnownPoints) {
            if (point.cardType == cardType) {
                fields.push_back(
                    {PointNameField(cardType, point.slot), KnownPointName(point, card)});
            }
        }
        return writeFields(section, card, fields);
    }

    static const KnownPoint* knownPointAt(int cardType, int slot) {
        for (const KnownPoint& point : kKnownPoints) {
            if (point.cardType == cardType && point.slot == slot) {
                return &point;
            }
        }
        return nullptr;
    }

    int cardsOf(int cardType) const {
        const EveryCardCounts& cards = test_.cards;
        switch (cardType) {
            case card_type::kDas8:
                return cards.das8;
            case card_type::kExp16:
                return cards.exp16;
            case card_type::kPio:
                return cards.pio;
            case card_type::kCtm05:
                return cards.ctm05;
            default:
                return cards.mtherm20;
        }
    }

    // A known point reads its signal times 1, read every cycle; every other
    // slot keeps the plain reading.
    bool writePointRecords() {
        for (int cardType = card_type::kDas8; cardType <= card_type::kMtherm20; ++cardType) {
            for (int card = 1; card <= cardsOf(cardType); ++card) {
                for (int slot = 1; slot <= SlotsPerCard(cardType); ++slot) {
                    const KnownPoint* point = knownPointAt(cardType, slot);
                    FieldTexts texts{"",  point ? KnownPointName(*point, card) : "",
                                     "1", point ? "*" : "",
                                     "",  "0",
                                     "",  "0",
                                     "0", point ? std::string(point->key) : "I",
                                     "1"};
                    if (!WritePointRecord(system_, PointRecordIndex(cardType, card, slot), texts)) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    VirtualMachine vm_;
    Machine machine_;
    System system_{machine_, ""};
    EveryCardTest test_;
};

// The program files of an installation (forms, screen library, fonts,
// pictures) without its tests.
inline void CopyProgramFiles(const std::filesystem::path& from, const std::filesystem::path& to) {
    constexpr std::string_view kTestFiles[] = {"Data.Dt", "SetupR.Dt", "DtName", "SimCards"};
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        bool ofTest = false;
        for (const std::string_view prefix : kTestFiles) {
            ofTest = ofTest || name.starts_with(prefix);
        }
        if (entry.is_regular_file() && !ofTest) {
            std::filesystem::copy_file(entry.path(), to / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
}

// Lays the test into `home` (which holds the program files, at least
// "Forms.Fr"): "DtName", "Data.Dt1", its resultant file and "SimCards".
// False when the configuration could not be written.
inline bool WriteEveryCardInstallation(const std::filesystem::path& home,
                                       const EveryCardTest& test) {
    std::ofstream(home / "DtName", std::ios::binary)
        << "Every card" << std::string(62, ' ') << " 1      ";
    std::ofstream(home / "SimCards", std::ios::binary) << EveryCardSimCards(test.cards);
    try {
        EveryCardWriter writer(home, test);
        return writer.write();
    } catch (const ProgramEnd&) {
        return false;
    }
}

// The test loaded into a program state on a virtual machine over the
// installation, as start-up leaves it, with the background tick called as a
// wait loop calls it. Every message box is answered with Esc and counted:
// a run over sound cards shows none.
class EveryCardSession {
  public:
    explicit EveryCardSession(const std::filesystem::path& home)
        : vm_(home), machine_(vm_.machine()) {
        system_.global.ProgramDir = "C:\\";
        system_.global.TestDigit = "1";
        vm_.keyboard.setPollHook([this](std::chrono::milliseconds) -> std::optional<std::string> {
            ++messages_;
            return std::string(1, key::kEsc);
        });
        LoadWholeTest(system_);
    }
    EveryCardSession(const EveryCardSession&) = delete;
    EveryCardSession& operator=(const EveryCardSession&) = delete;

    System& system() { return system_; }
    VirtualMachine& vm() { return vm_; }
    int messages() const { return messages_; }

    void startMonitoring() { SwitchMonitorControl(system_, Switch::On, Switch::Unchanged); }

    // Lets `duration` of virtual time pass in steps, ticking after each;
    // `onCycle` runs after every monitoring cycle.
    template <typename OnCycle>
    void run(std::chrono::milliseconds duration, std::chrono::milliseconds step, OnCycle onCycle) {
        for (std::chrono::milliseconds passed{0}; passed < duration; passed += step) {
            vm_.clock.advance(step);
            if (tick()) {
                onCycle();
            }
        }
    }

    // One ordinary tick; true when it ran a monitoring cycle.
    bool tick() {
        system_.tick.NewValues = false;
        std::string key;
        BackgroundTick(system_, TickMode::On, key);
        return system_.tick.NewValues;
    }

  private:
    VirtualMachine vm_;
    Machine machine_;
    System system_{machine_, ""};
    int messages_ = 0;
};

}  // namespace vtx::testing
