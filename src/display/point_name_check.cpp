/*
 * Finds two points of the loaded test that share a name and tells the operator. PointNamesOf
 * flattens the card tables and resultants into one list, DuplicatePointName compares that list
 * type by type and words the first match, and CheckPointNames runs both behind a notice on the
 * screen. The comparison works on the list alone, so it needs neither the screen nor the card
 * tables.
 */
#include "display/point_name_check.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "acquisition/card_tables.h"
#include "calc/calc_parts.h"
#include "formats/screen_library.h"
#include "forms/forms_parts.h"
#include "support/number_text.h"
#include "support/screen_services.h"
#include "support/strings.h"

namespace vtx {

namespace {

// The card type names of the report, by card type 1..7.
constexpr std::array<std::string_view, 7> kTypeNames = {"Das-8",     "Exp-16", "Pio",    "Ctm-05",
                                                        "Mtherm-20", "Mao-8",  "Results"};

// The notice box while the names are compared.
constexpr int kNoticeTop = 13;
constexpr int kNoticeLeft = 32;
constexpr int kNoticeBottom = 20;
constexpr int kNoticeRight = 58;

// Takes types 1 to 7 only; any other number throws std::out_of_range.
std::string_view typeName(int cardType) {
    return kTypeNames.at(static_cast<std::size_t>(cardType - 1));
}

template <typename Card>
void addCards(std::vector<NamedPoint>& points, const GeneralSettings& settings, int cardType,
              const CardRows<Card>& rows) {
    // The smaller of the two counts keeps the loop within the table rows and leaves out cards that
    // are not installed.
    const int cards = std::min(rows.count(), InstalledCardCount(settings, cardType));
    for (int card = 1; card <= cards; ++card) {
        for (int slot = 1; slot <= Card::kSlots; ++slot) {
            points.push_back(
                {cardType, card, slot, TrimBoth(rows.at(card).settings.Names.at(slot))});
        }
    }
}

// Whether b comes after a in card and slot order.
bool after(const NamedPoint& a, const NamedPoint& b) {
    // Within one type this keeps a point from matching itself and each pair from being looked at
    // twice.
    return b.card > a.card || (b.card == a.card && b.slot > a.slot);
}

std::string report(const NamedPoint& first, const NamedPoint& second) {
    // A resultant is placed by its own number, because all resultants carry card number 1.
    const std::string place = second.cardType == card_type::kResultants
                                  ? " Point #" + StrInt(second.slot)
                                  : " Card #" + StrInt(second.card);
    return "Duplicate point name found. Please fix before continuing. Point Name: " + first.name +
           "  Card Names: " + std::string(typeName(first.cardType)) + " Card #" +
           StrInt(first.card) + " and     " + std::string(typeName(second.cardType)) + place +
           ".   ";
}

}  // namespace

std::vector<NamedPoint> PointNamesOf(const CalcParts& system) {
    std::vector<NamedPoint> points;
    const CardTables& cards = system.cards;
    const GeneralSettings& settings = system.settings;
    addCards(points, settings, card_type::kDas8, cards.Das8);
    addCards(points, settings, card_type::kExp16, cards.Exp16);
    addCards(points, settings, card_type::kPio, cards.Pio);
    addCards(points, settings, card_type::kCtm05, cards.Ctm05);
    addCards(points, settings, card_type::kMtherm20, cards.Mtherm20);
    addCards(points, settings, card_type::kMao8, cards.Mao8);
    // Resultants are added whether or not they are in use, so their names can clash with card
    // points at any time.
    for (int k = 1; k <= ResultantTables::kCount; ++k) {
        points.push_back(
            {card_type::kResultants, 1, k, TrimBoth(system.resultants.Results.at(k).Name)});
    }
    return points;
}

std::string DuplicatePointName(const std::vector<NamedPoint>& points) {
    // The points of each type with their names in upper case.
    struct Compared {
        // Points into the caller's list, which outlives the comparison; the original spelling
        // stays at hand for the report.
        const NamedPoint* point;
        std::string name;
    };
    std::array<std::vector<Compared>, kTypeNames.size()> byType;
    for (const NamedPoint& point : points) {
        // Other type numbers have no list in byType and are skipped.
        if (point.cardType >= card_type::kDas8 && point.cardType <= card_type::kResultants) {
            byType.at(static_cast<std::size_t>(point.cardType - 1))
                .push_back({&point, UCase(point.name)});
        }
    }
    for (std::size_t first = 0; first < byType.size(); ++first) {
        // Starts at first because pairs with an earlier type have already been compared. A clash
        // between two DAS-8 points is therefore reported before one between a DAS-8 and an EXP-16
        // point.
        for (std::size_t second = first; second < byType.size(); ++second) {
            for (const Compared& a : byType.at(first)) {
                if (a.name.empty()) {
                    continue;
                }
                for (const Compared& b : byType.at(second)) {
                    // Points of different types are compared in every pairing, points of one type
                    // only forwards. "Temp" in slot 2 and "TEMP" in slot 5 of one card match once,
                    // and the report shows "Temp".
                    if ((first != second || after(*a.point, *b.point)) && b.name == a.name) {
                        return report(*a.point, *b.point);
                    }
                }
            }
        }
    }
    return {};
}

void CheckPointNames(FormsParts& system) {
    TextScreen& screen = system.machine.screen;
    // Saved before the notice is drawn. Only this rectangle is put back, so the notice must stay
    // inside it.
    const SavedRect saved = SaveRect(screen, kNoticeTop, kNoticeLeft, kNoticeBottom, kNoticeRight);
    ShowLibraryScreen(system, system.global.ProgramDir + "ScrLib.QSL", "XRefPtNm",
                      system.global.BlackAndWhite, LibraryOption::KeepMode);
    const std::string duplicate = DuplicatePointName(PointNamesOf(system));
    // The notice is removed before the message appears; restoring later could write over the
    // message.
    RestoreRect(screen, saved);
    if (!duplicate.empty()) {
        ShowMessage(system, duplicate, message_kind::kNotice);
    }
}

}  // namespace vtx
