#pragma once

#include <string>
#include <vector>

namespace vtx {

struct GeneralSettings;

// Where a stored-data settings form keeps each setting; 0 for a setting it
// does not have.
struct SettingsFields {
    int cardType;
    int cardNumber;
    int startChannel;
    int displayType;  // "PA" past or "PR" present
    int key;          // "S" / "I" with "PA", "H" / "P" with "PR"
    int initialDate;
    int initialTime;
    int finalDate;
    int finalTime;
};

inline constexpr SettingsFields kTableSettings = {1, 2, 3, 4, 5, 7, 8, 9, 10};
inline constexpr SettingsFields kPrintSettings = {1, 2, 3, 4, 0, 6, 7, 8, 9};

// The columns of a stored-data table.
inline constexpr int kTableChannels = 6;

// The card number of a card type's display: 1 up to the installed cards
// (any number for the resultants). False with SCREEN2 14 in `message`.
bool CardNumberInstalled(const GeneralSettings& settings, int cardType, int card,
                         std::string& message);

// The checks of accepted stored-data settings, with the form's texts
// [1..n]: the card number installed, the start channel within the card
// type's channels when `shown` channels follow it (a start beyond them is
// moved back, SCREEN2 15, and the form keeps the new start: `adjusted`),
// present values only while monitoring runs (SCREEN2 17), and a final date
// and time not before the initial ones when the final ones are used
// (DISPLAY 6). The messages in order; empty when the display may run.
struct SettingsVerdict {
    std::vector<std::string> notices;  // shown, then the display runs
    std::string refusal;               // shown, then back to the form
    bool adjusted = false;
};
SettingsVerdict CheckDisplaySettings(const GeneralSettings& settings, bool monitoring,
                                     const SettingsFields& fields, int shown,
                                     std::vector<std::string>& texts);

}  // namespace vtx
