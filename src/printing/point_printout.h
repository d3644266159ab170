#pragma once

#include <array>
#include <string>
#include <vector>

namespace vtx {

struct Services;
struct PrinterSetup;

// One card of the summary point listing: its card type (1..7, 7 the
// resultant values), its number and the names of its points in slot order.
struct PrintedCard {
    int cardType = 0;
    int card = 1;
    std::vector<std::string> names;
};

// The fields of one line of the detailed point listing: name, card,
// constant, operator, units, offset, range key, low value, high value,
// alarm key, interval.
using PrintedPointRow = std::array<std::string, 11>;

// A point listing as the display hands it to the printer: the cards of the
// summary listing, or the rows of the detailed one in the order chosen.
struct PointPrintout {
    bool detailed = false;
    std::string cardName;     // the card choice: "DAS-8", ..., "All"
    std::string statusTitle;  // the General Information's status title
    std::vector<PrintedCard> cards;
    std::vector<PrintedPointRow> rows;
};

// The title of a card's block in the summary listing: "DAS-8 CARD # 1",
// "RESULTS ".
std::string PrintedCardTitle(int cardType, int card);

// Prints the listing on the setup's printer, from the page geometry check to
// the eject. Esc at a printer message or waiting in the keyboard ends it at
// once, without the eject.
void PrintPointListing(Services& system, PrinterSetup& setup, const PointPrintout& listing);

}  // namespace vtx
