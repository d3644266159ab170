#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/form_run.h"

namespace vtx {

class FileServices;
struct GeneralSettings;

// Where a live table writes its title and card number.
struct TitlePlace {
    int row = 0;  // 0: the title is not offered
    int titleColumn = 0;
    int numberColumn = 0;
};

// One card type as the Display menu shows it: its pick-list text, its title
// name and file prefix, how many channels its displays reach, and the live
// table of its points.
struct DisplayCardType {
    int cardType;
    std::string_view choice;     // in the pick lists: "Das-8"
    std::string_view titleName;  // in titles: "DAS-8"
    std::string_view prefix;     // of its data and index files: "DS"; "" when never stored
    int channelLimit;
    std::string_view liveForm;  // the screen and form of the live table
    TitlePlace realTime;        // "Real Time Display"
    TitlePlace present;         // "Present Data Display"
};

// Card types 1..7 in the order the pick lists offer them.
std::span<const DisplayCardType> DisplayCardTypes();
// The row of a card type 1..7; nullptr for any other number.
const DisplayCardType* FindDisplayCardType(int cardType);

// The "All..." entry of the point listing's list: every installed card.
inline constexpr std::string_view kAllCardsChoice = "All...";
inline constexpr int kAllCardTypes = 8;

// Which display a card type list is for.
enum class CardListUse {
    LiveTable,     // Display, Real Time, Table: with "Mao-8"
    PointListing,  // Display, Points: with "Mao-8" and "All..."
    Stored,        // the stored-data forms: the types with files on disk
};

// The card type pick list of a display: the installed types in their order
// ("Results" while resultants are on), "All..." for point listings of more
// than one entry. Stored data offers the types with a file of their prefix
// in the data directory instead.
std::vector<std::string> CardTypeList(const GeneralSettings& settings, CardListUse use);
std::vector<std::string> StoredCardTypeList(FileServices& files, std::string_view dataDir);

// A form's pick lists with this list of card types in its field 1.
FormListSource CardTypeField(std::vector<std::string> list);

// The card type a list choice names by its first two letters ("Da", "Th",
// "Ma", "Re", "Al" ...), 8 for "All..."; 0 for none.
int CardTypeOfChoice(std::string_view choice);

}  // namespace vtx
