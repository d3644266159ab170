/*
 * Checks the accepted settings of a stored-data form before its display runs. The form's field
 * numbers come in as a SettingsFields, so the same checks serve the table and the printout. A
 * refusal ends the checks, while a start channel that is too high is corrected in the caller's
 * texts and the checks go on.
 */
#include "display/display_settings.h"

#include <algorithm>
#include <cstddef>

#include "acquisition/card_tables.h"
#include "config/general_settings.h"
#include "display/display_card_types.h"
#include "display/display_form.h"
#include "support/dates.h"
#include "support/messages/message_table.h"
#include "support/strings.h"

namespace vtx {

namespace {

std::string screen2(int number) {
    return MessageText(MessageModule::Screen2, number);
}

// Whether the display reads up to the final date and time: past records
// between initial and final ("PA" with "I"; a printout has no key).
bool usesFinal(const SettingsFields& fields, const std::vector<std::string>& texts) {
    if (UCase(FieldText(texts, fields.displayType)) != "PA") {
        return false;
    }
    // Key field 0 means the form has no key, and then "PA" alone decides.
    return fields.key == 0 || UCase(FieldText(texts, fields.key)) == "I";
}

bool finalBeforeInitial(const SettingsFields& fields, const std::vector<std::string>& texts) {
    const std::string initialDate = FieldText(texts, fields.initialDate);
    const std::string finalDate = FieldText(texts, fields.finalDate);
    // With either date missing there is nothing to compare, and the settings pass.
    if (initialDate.empty() || finalDate.empty()) {
        return false;
    }
    const int initialDay = DateToDay(initialDate);
    const int finalDay = DateToDay(finalDate);
    // Times count only when both dates fall on the same day. There 14:00:00 to 13:59:59 is
    // refused, while equal times pass.
    if (finalDay != initialDay) {
        return finalDay < initialDay;
    }
    return TimeToSeconds(FieldText(texts, fields.finalTime)) <
           TimeToSeconds(FieldText(texts, fields.initialTime));
}

}  // namespace

bool CardNumberInstalled(const GeneralSettings& settings, int cardType, int card,
                         std::string& message) {
    // `message` is written only on failure, so a caller may pass its refusal text directly.
    if (cardType == card_type::kResultants ||
        (card >= 1 && card <= InstalledCardCount(settings, cardType))) {
        return true;
    }
    message = screen2(14);
    return false;
}

SettingsVerdict CheckDisplaySettings(const GeneralSettings& settings, bool monitoring,
                                     const SettingsFields& fields, int shown,
                                     std::vector<std::string>& texts) {
    SettingsVerdict verdict;
    const int cardType = CardTypeOfChoice(FieldText(texts, fields.cardType));
    const int card = static_cast<int>(DigitsToLong(FieldText(texts, fields.cardNumber)));
    if (!CardNumberInstalled(settings, cardType, card, verdict.refusal)) {
        return verdict;
    }
    if (const DisplayCardType* type = FindDisplayCardType(cardType)) {
        const int start = static_cast<int>(DigitsToLong(FieldText(texts, fields.startChannel)));
        if (start > type->channelLimit) {
            // For a 16-channel card and a table of 6, start 20 becomes 16 - 6 + 1 = 11, which
            // shows 11 to 16. With 5 channels the sum gives 0, and max lifts it to 1.
            texts[static_cast<std::size_t>(fields.startChannel)] =
                std::to_string(std::max(1, type->channelLimit - shown + 1));
            verdict.notices.push_back(screen2(15));
            verdict.adjusted = true;
        }
    }
    if (UCase(FieldText(texts, fields.displayType)) == "PR" && !monitoring) {
        verdict.refusal = screen2(17);
        return verdict;
    }
    if (usesFinal(fields, texts) && finalBeforeInitial(fields, texts)) {
        // The last check, so the refusal simply falls through to the return.
        verdict.refusal = MessageText(MessageModule::Display, 6);
    }
    return verdict;
}

}  // namespace vtx
