/*
 * Keeps the control table in step with the outputs the cards offer. Registration takes a snapshot
 * of the outputs under control, matches each card's named output slots with the entries of that
 * card, clears what is left over, sorts the table and saves it only when the snapshot no longer
 * fits. Removal works the other way: a set-up key selects entries by card type and number, and
 * they are emptied once the operator agrees. Both end by refreshing the output levels, which are
 * derived from the entries and would otherwise still reflect the old table.
 */
#include "control/output_registration.h"

#include <algorithm>
#include <array>

#include "control/control_parts.h"
#include "control/control_store.h"
#include "control/output_channels.h"
#include "control/table_maintenance.h"
#include "formats/screen_library.h"
#include "support/messages/message_table.h"
#include "support/screen_services.h"
#include "support/strings.h"

namespace vtx {

namespace {

constexpr int kTableFullMessage = 25;

std::string_view cardTypeText(int cardType) {
    switch (cardType) {
        case card_type::kDas8:
            return control::kDas;
        case card_type::kPio:
            return control::kPio;
        case card_type::kMao8:
            return control::kMao;
        default:
            return {};
    }
}

template <typename Names>
void namedSlots(std::vector<OutputSlot>& slots, const Names& names, int first, int last,
                int slotOffset = 0) {
    for (int n = first; n <= last; ++n) {
        const std::string name = TrimBoth(names.at(n));
        if (!name.empty()) {
            slots.push_back({name, n + slotOffset});
        }
    }
}

// What the maintenance may change: the outputs the entries control.
struct Layout {
    std::array<std::string, control::kEntries> outputs;
    int count = 0;
    friend bool operator==(const Layout&, const Layout&) = default;
};

Layout layoutOf(const ControlTables& tables) {
    Layout layout;
    for (int k = 1; k <= control::kEntries; ++k) {
        const ControlEntry& e = tables.at(k);
        layout.outputs.at(static_cast<std::size_t>(k - 1)) =
            e.Name + e.PortKind + e.CardType + e.CardNumber + e.Channel;
    }
    layout.count = tables.Count;
    return layout;
}

// Brings one card's entries into line with its outputs. The list starts with the names the card's
// entries hold, and each output still offered is struck from it. With entries A, B and C and a
// card now offering A, C and D, the list ends as B, whose entry is cleared, while D is registered.
void registerCard(ControlParts& system, int cardType, int card) {
    const std::string_view type = cardTypeText(cardType);
    ControlTables& tables = system.control;
    EntryNames names = EntriesOfCard(tables, type, card);
    for (const OutputSlot& output : CardOutputSlots(system, cardType, card)) {
        DropName(names, output.name);
        RegisterOutput(tables, output.name, type, card, output.slot);
    }
    ClearNamedEntries(tables, names);
}

int loadedCards(const ControlParts& system, int cardType) {
    switch (cardType) {
        case card_type::kDas8:
            return system.cards.Das8.count();
        case card_type::kPio:
            return system.cards.Pio.count();
        case card_type::kMao8:
            return system.cards.Mao8.count();
        default:
            return 0;
    }
}

// Compacts, saves when the outputs moved, and checks every output's entry.
void finishRegistration(ControlParts& system, const Layout& before,
                        const std::vector<std::pair<int, int>>& cards) {
    // Sorting comes before the comparison, since the snapshot depends on the position of entries.
    SortControlTable(system.control);
    if (!(layoutOf(system.control) == before)) {
        SaveControlTables(system);
    }
    // The reply is taken after the save and put back after the checks, so one left by the save
    // stands and whatever the checks do to it is undone.
    const std::string reply = system.global.ReplyFlag;
    for (const auto& [cardType, card] : cards) {
        for (const OutputSlot& output : CardOutputSlots(system, cardType, card)) {
            CheckRegistered(system, output.name);
        }
    }
    system.global.ReplyFlag = reply;
    UpdateOutputLevels(system);
}

// One rule for taking entries out: the key a caller passes, the card type concerned, the wording
// of the question and which card numbers are hit.
struct Removal {
    std::string_view key;
    std::string_view cardType;
    std::string_view shownType;  // in the confirmation
    int message;                 // 13: cards, 14: output points; 0 asks nothing
    enum class Which { All, Above, Card, First } which;
};

// Similar keys differ in reach. With cardNumber 2, "PioCd" removes the PIO entries on cards 3 and
// up and "DasOut" the DAS entries on card 2, while "DasExpOut" takes card 1 whatever number is
// passed.
constexpr std::array kRemovals = {
    Removal{"Pio", control::kPio, "Pio", 13, Removal::Which::All},
    Removal{"MetraBus", control::kMao, "MetraBus", 13, Removal::Which::All},
    Removal{"PioCd", control::kPio, "Pio", 13, Removal::Which::Above},
    Removal{"MaoCd", control::kMao, "Mao", 13, Removal::Which::Above},
    Removal{"Das-8", control::kDas, "Das", 13, Removal::Which::All},
    Removal{"DasCd", control::kDas, "Das", 13, Removal::Which::Above},
    Removal{"DasOut", control::kDas, "Das", 14, Removal::Which::Card},
    Removal{"DasExpOut", control::kDas, "Das Card #1", 14, Removal::Which::First},
};

bool removes(const Removal& removal, const ControlEntry& entry, int cardNumber) {
    if (!entry.inUse() || entry.CardType != removal.cardType) {
        return false;
    }
    switch (removal.which) {
        case Removal::Which::All:
            return true;
        case Removal::Which::Above:
            return entry.card() > cardNumber;
        case Removal::Which::Card:
            return entry.card() == cardNumber;
        case Removal::Which::First:
            return entry.card() == 1;
    }
    return false;
}

// Free entries and those with an unknown card type are passed over, even for the key "All".
bool removesOutputCard(const ControlEntry& entry) {
    return entry.inUse() && (entry.CardType == control::kDas || entry.CardType == control::kPio ||
                             entry.CardType == control::kMao);
}

std::string controlMessage(int number) {
    return MessageText(MessageModule::Control, number);
}

}  // namespace

// The single source of what a card offers, used both to register outputs and to check them
// afterwards. A card that is not loaded yields an empty list, so registering it would clear the
// entries it had.
std::vector<OutputSlot> CardOutputSlots(const ControlParts& system, int cardType, int card) {
    std::vector<OutputSlot> slots;
    const CardTables& cards = system.cards;
    if (cardType == card_type::kDas8 && cards.Das8.has(card)) {
        const Das8Settings& das = cards.Das8.at(card).settings;
        // Card 1 offers nothing while EXP-16 cards are installed, since their multiplexers use its
        // outputs.
        if (das.DigitalEnabled && !(card == 1 && system.settings.Exp16Count > 0)) {
            namedSlots(slots, das.Names, das8_slot::kFirstOutput, das8_slot::kLastOutput);
        }
    } else if (cardType == card_type::kPio && cards.Pio.has(card)) {
        const PioSettings& pio = cards.Pio.at(card).settings;
        for (int bit = 1; bit <= PioSettings::kBits; ++bit) {
            const std::string name = TrimBoth(pio.Names.at(bit));
            // A bit switched from output to input drops out of the list, so its entry is cleared
            // at the next registration.
            if (!name.empty() && UCase(TrimBoth(pio.Direction.at(bit))) == "O") {
                slots.push_back({name, bit});
            }
        }
    } else if (cardType == card_type::kMao8 && cards.Mao8.has(card)) {
        const Mao8Settings& mao = cards.Mao8.at(card).settings;
        // The configured range is cut to the outputs the card has: a start of 0 is read as 1, and
        // a start above the end gives no slots.
        namedSlots(slots, mao.Names, std::max(mao.StartOutput, 1),
                   std::min(mao.EndOutput, Mao8Settings::kOutputs));
    }
    return slots;
}

void RegisterCardOutputs(ControlParts& system, int cardType, int card) {
    // An unknown card type leaves before the table is touched.
    if (cardTypeText(cardType).empty()) {
        return;
    }
    const Layout before = layoutOf(system.control);
    registerCard(system, cardType, card);
    finishRegistration(system, before, {{cardType, card}});
}

void RegisterEveryCardOutput(ControlParts& system) {
    // One snapshot spans all the cards, so the table is sorted once and saved at most once,
    // however many cards there are.
    const Layout before = layoutOf(system.control);
    std::vector<std::pair<int, int>> cards;
    for (const int cardType : {card_type::kDas8, card_type::kPio, card_type::kMao8}) {
        for (int card = 1; card <= loadedCards(system, cardType); ++card) {
            registerCard(system, cardType, card);
            cards.emplace_back(cardType, card);
        }
    }
    finishRegistration(system, before, cards);
}

bool ReportFullTable(ControlParts& system) {
    ControlTables& tables = system.control;
    // The signal moves from kTableFull to kFullReported, so the message shows once. Later calls
    // still return true until something, such as ClearEntry, sets the signal back to 0.
    if (tables.TableFull == ControlTables::kTableFull) {
        ShowMessage(system, MessageText(MessageModule::Screen2, kTableFullMessage),
                    message_kind::kNotice);
        system.global.ReplyFlag.clear();
        tables.TableFull = ControlTables::kFullReported;
    }
    return tables.TableFull != 0;
}

// Returns true when the caller may go on, which includes an unknown key and a table with nothing
// to remove; false means that the operator declined and the table is unchanged.
bool RemoveCardEntries(ControlParts& system, std::string_view key, int cardNumber) {
    const auto* removal = std::find_if(kRemovals.begin(), kRemovals.end(),
                                       [&](const Removal& r) { return r.key == key; });
    const bool all = key == "All";
    if (!all && removal == kRemovals.end()) {
        return true;
    }
    const auto goes = [&](const ControlEntry& entry) {
        // "All" has no row in kRemovals, so it must be tested first: removal then points past the
        // end and must not be read.
        return all ? removesOutputCard(entry) : removes(*removal, entry, cardNumber);
    };
    bool any = false;
    for (int k = 1; k <= control::kEntries; ++k) {
        any = any || goes(system.control.at(k));
    }
    // With no entry affected, neither the question nor the notice screen appears.
    if (!any) {
        return true;
    }
    // The key "All" removes its entries without asking.
    if (!all) {
        const std::string question =
            controlMessage(12) + std::string(removal->shownType) + controlMessage(removal->message);
        if (ShowMessage(system, question, message_kind::kHaltable).abandon) {
            system.global.ReplyFlag = "Y";
            return false;
        }
    }
    TextScreen& screen = system.machine.screen;
    // The area is saved before the notice is drawn over it and put back once the work is done.
    const SavedRect saved = SaveRect(screen, 13, 32, 20, 56);
    ShowLibraryScreen(system, system.global.ProgramDir + "ScrLib.QSL", "CtrlPts",
                      system.global.BlackAndWhite, LibraryOption::KeepMode);
    for (int k = 1; k <= control::kEntries; ++k) {
        if (goes(system.control.at(k))) {
            ClearEntry(system.control, k);
        }
    }
    // Compacting waits until the loop is over: done inside it, an entry could move into a place
    // already passed and escape removal.
    CompactControlTable(system);
    UpdateOutputLevels(system);
    RestoreRect(screen, saved);
    return true;
}

}  // namespace vtx
