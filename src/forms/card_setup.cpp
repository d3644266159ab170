/*
 * Runs two forms in turn: a choice form that yields a card type and number as text, then the
 * set-up form of that card once the pair has passed its tests. A card that is not installed, or
 * whose required hardware is missing, ends the run with a notice. Every way out except an accepted
 * set-up form returns type 0.
 */
#include "forms/card_setup.h"

#include <array>
#include <string>
#include <string_view>

#include "forms/form_run.h"
#include "forms/forms_parts.h"
#include "support/messages/message_table.h"
#include "support/strings.h"

namespace vtx {

namespace {

struct CardKind {
    std::string_view choice;
    std::string_view form;
    std::string_view checkSet;
};

// The order matters: the position plus one is the card type handed back, so "Pio" at index 2 is
// type 3.
constexpr std::array<CardKind, 6> kCardKinds = {{
    {"Das-8", "DasIn", "CdIf1"},
    {"Exp-16", "ExpIn", "CdIf2"},
    {"Pio", "PioIn", "CdIf3"},
    {"Ctm-05", "CtmIn", "CdIf4"},
    {"Therm-20", "MTh20In", "CdIf5"},
    {"Mao-8", "Mao8In", "CdIf6"},
}};

// The EXP-16 cards are read through DAS-8 card 1; the MetraBus boards need a
// MetraBus connection card.
int missingPrecondition(const GeneralSettings& settings, std::string_view choice) {
    // The result is a message number for the Screen2 table, with 0 meaning that nothing is
    // missing.
    if (choice == "Exp-16" && settings.Das8.count == 0) {
        return 18;
    }
    if ((choice == "Therm-20" || choice == "Mao-8") && settings.MetraBus.count == 0) {
        return 19;
    }
    return 0;
}

}  // namespace

CardChoice RunCardSetup(FormsParts& system) {
    FormRun choice{"RlTmTab", "CardInfo", 0, "Y"};
    // Elements 1 and 2 are read below, so the accepted texts must number at least three.
    if (RunForm(system, choice) != FormOutcome::Accepted || choice.accepted.size() < 3) {
        return {};
    }
    const std::string type = TrimBoth(choice.accepted[1]);
    const long card = DigitsToLong(choice.accepted[2]);
    for (std::size_t index = 0; index < kCardKinds.size(); ++index) {
        const CardKind& kind = kCardKinds[index];
        if (kind.choice != type) {
            continue;
        }
        if (card < 1 || card > InstalledCards(system.settings, type)) {
            ShowMessage(system, MessageText(MessageModule::Acquire, 31), message_kind::kNotice);
            return {};
        }
        if (const int message = missingPrecondition(system.settings, type); message != 0) {
            ShowMessage(system, MessageText(MessageModule::Screen2, message),
                        message_kind::kNotice);
            return {};
        }
        // The card number is appended to the check set name: Pio card 2 runs with "CdIf32".
        FormRun cardForm{std::string(kind.form), std::string(kind.checkSet) + std::to_string(card),
                         static_cast<int>(card), "Y"};
        if (RunForm(system, cardForm) != FormOutcome::Accepted) {
            return {};
        }
        return {static_cast<int>(index) + 1, static_cast<int>(card)};
    }
    return {};
}

}  // namespace vtx
