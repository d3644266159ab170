/*
 * Runs the point listing: the operator picks card type, form of listing, order and output, and the
 * names appear on the screen or go to the printer. RunPointsDisplay loops over the choice form and
 * takes a fresh PointListingSource from the card tables for each listing. The summary shows blocks
 * of names, four cards to a page, while the detailed form relies on DetailedPointListing for its
 * rows. Both screen forms share pageThrough, which owns the page number and calls back to draw.
 * Field texts are numbered from 1, so element 0 of each text list stays empty.
 */
#include "display/points_screen.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/card_tables.h"
#include "calc/calc_parts.h"
#include "display/display_card_types.h"
#include "display/display_form.h"
#include "display/display_loop.h"
#include "display/point_listing.h"
#include "display/printing_screen.h"
#include "forms/form_run.h"
#include "forms/forms_parts.h"
#include "printing/point_printout.h"
#include "printing/printer_parts.h"
#include "support/keys.h"
#include "support/messages/message_table.h"
#include "support/screen_services.h"
#include "support/strings.h"

namespace vtx {

namespace {

// Each card's block of the summary listing: its title, then its points.
constexpr int kCardsPerPage = 4;
// One title and up to 24 names.
constexpr int kBlockFields = 25;

template <typename Card>
void addCards(PointListingSource& source, int cardType, const CardRows<Card>& rows, int installed) {
    // Both limits count: a table row without an installed card is not listed, and an installed
    // card without a row cannot be read.
    for (int card = 1; card <= std::min(rows.count(), installed); ++card) {
        std::vector<std::string> names;
        std::vector<PointParameters> parameters;
        for (int slot = 1; slot <= Card::kSlots; ++slot) {
            names.push_back(rows.at(card).settings.Names.at(slot));
            // Card types without parameter records compile as well. Their list stays empty,
            // ListedCard then returns null for each slot, and the detailed listing shows "NA".
            if constexpr (requires { rows.at(card).parameters; }) {
                parameters.push_back(rows.at(card).parameters.at(slot));
            }
        }
        source.AddCard(cardType, ListedCard(std::move(names), std::move(parameters)));
    }
}

// One card of the summary listing.
struct ListedBlock {
    int cardType;
    int card;
};

// Follows the same rule as the detailed listing: the resultants appear when chosen directly, or
// under all types only when ResultsKey is "Y". They always form a single block.
std::vector<ListedBlock> blocksOf(const PointListingSource& source, int chosen) {
    std::vector<ListedBlock> blocks;
    for (int type = card_type::kDas8; type <= card_type::kResultants; ++type) {
        if (chosen != type && chosen != kAllCardTypes) {
            continue;
        }
        if (type == card_type::kResultants) {
            if (source.ResultsKey == "Y" || chosen == type) {
                blocks.push_back({type, 1});
            }
            continue;
        }
        for (int card = 1; card <= source.CardCount(type); ++card) {
            blocks.push_back({type, card});
        }
    }
    return blocks;
}

std::string blockTitle(const ListedBlock& block) {
    // The lookup can give null, and the title then starts without a type name.
    const DisplayCardType* type = FindDisplayCardType(block.cardType);
    const std::string name = type == nullptr ? std::string() : std::string(type->choice);
    return block.cardType == card_type::kResultants ? name
                                                    : name + " Card #" + std::to_string(block.card);
}

// Resultants come from their own list because source.card accepts only types 1 to 6.
std::vector<std::string> blockNames(const PointListingSource& source, const ListedBlock& block) {
    std::vector<std::string> names;
    if (block.cardType == card_type::kResultants) {
        for (const ListedResultant& resultant : source.resultants) {
            names.push_back(resultant.name);
        }
        return names;
    }
    const ListedCard& card = source.card(block.cardType, block.card);
    for (int slot = 1; slot <= SlotsPerCard(block.cardType); ++slot) {
        names.push_back(card.name(slot));
    }
    return names;
}

// The fields of one page of the summary listing.
std::vector<std::string> summaryPage(const PointListingSource& source,
                                     const std::vector<ListedBlock>& blocks, int page) {
    // Four blocks of 25 fields plus the unused element 0 make 101 texts. All start empty, so
    // places without a card come out blank and cover the page shown before.
    std::vector<std::string> texts(kCardsPerPage * kBlockFields + 1);
    for (int place = 0; place < kCardsPerPage; ++place) {
        // On page 2, place 1 takes block (2 - 1) * 4 + 1 = 5, the sixth card of the listing.
        const auto index = static_cast<std::size_t>((page - 1) * kCardsPerPage + place);
        if (index >= blocks.size()) {
            break;
        }
        // Place 1 has its title in field 26 and its names from field 27 on.
        const int first = place * kBlockFields + 1;
        texts[static_cast<std::size_t>(first)] = blockTitle(blocks[index]);
        const std::vector<std::string> names = blockNames(source, blocks[index]);
        // The second condition stops after 24 names, so a longer list cannot run into the next
        // block's title.
        for (std::size_t slot = 0; slot < names.size() && slot + 1 < kBlockFields; ++slot) {
            texts[static_cast<std::size_t>(first) + 1 + slot] = names[slot];
        }
    }
    return texts;
}

std::vector<std::string> detailedPage(const DetailedPointListing& listing) {
    // Starts with the unused element 0, so column c of row r lands at (r - 1) * 11 + c. A full
    // page of twelve rows gives 133 texts.
    std::vector<std::string> texts(1);
    for (const PointListingRow& row : listing.Rows()) {
        for (int column = 1; column <= PointListingRow::kColumns; ++column) {
            texts.push_back(row.at(column));
        }
    }
    return texts;
}

// A page moves on PgDn and PgUp and stops at either end; Esc leaves.
template <typename ShowPage>
void pageThrough(FormsParts& system, int pages, ShowPage showPage) {
    int page = 1;
    showPage(page);
    while (true) {
        const std::string key = WaitDisplayKey(system);
        if (key == std::string(1, key::kEsc)) {
            return;
        }
        const int code = key::scanCode(key);
        // Any other key leaves the page number as it is, and so do PgDn on the last page and PgUp
        // on the first.
        const int next = code == key::scan::kPgDn   ? std::min(page + 1, pages)
                         : code == key::scan::kPgUp ? std::max(page - 1, 1)
                                                    : page;
        // Draws only when the page has changed, so a key without effect causes no rewriting.
        if (next != page) {
            page = next;
            showPage(page);
        }
    }
}

void showSummary(FormsParts& system, const PointListingSource& source, int cardType) {
    const std::optional<FormDefinition> form = ShowDisplayForm(system, "PtLst");
    if (!form) {
        return;
    }
    const std::vector<ListedBlock> blocks = blocksOf(source, cardType);
    // Rounds up: five blocks give (5 + 3) / 4 = 2 pages. Without blocks there is still one page,
    // which is blank.
    const int pages =
        std::max(1, (static_cast<int>(blocks.size()) + kCardsPerPage - 1) / kCardsPerPage);
    pageThrough(system, pages, [&](int page) {
        WriteFieldTexts(system.machine.screen, *form, summaryPage(source, blocks, page));
    });
}

void showDetailed(FormsParts& system, const PointListingSource& source,
                  const PointListingSettings& settings) {
    DetailedPointListing listing;
    // Comes before the form is shown, so that nothing is drawn when there is nothing to list.
    if (!listing.Start(system.global, source, settings)) {
        return;
    }
    const std::optional<FormDefinition> form = ShowDisplayForm(system, "PtLstFl");
    if (!form) {
        return;
    }
    const int pages = listing.PageCount();
    pageThrough(system, pages, [&](int page) {
        // The listing moves only one page at a time, so these loops bring it to the page that
        // pageThrough asks for. They end because that page always lies between 1 and PageCount.
        while (listing.Page() < page) {
            listing.NextPage();
        }
        while (listing.Page() > page) {
            listing.PreviousPage();
        }
        std::vector<std::string> texts = detailedPage(listing);
        // Brings the texts to one per form field plus element 0. A short last page is filled up
        // with empty texts, which wipe the rows of the page before.
        texts.resize(static_cast<std::size_t>(form->count()) + 1);
        WriteFieldTexts(system.machine.screen, *form, texts);
    });
}

// The listing as the printer takes it: the summary's cards, or the detailed
// rows in the order chosen.
PointPrintout printoutOf(FormsParts& system, const PointListingSource& source,
                         const PointListingSettings& settings, bool detailed) {
    PointPrintout printout;
    printout.detailed = detailed;
    const DisplayCardType* type = FindDisplayCardType(settings.cardType);
    // The name "All" stands in whenever the lookup finds no single type.
    printout.cardName = type == nullptr ? "All" : std::string(type->titleName);
    printout.statusTitle = system.settings.StatusText;
    if (!detailed) {
        for (const ListedBlock& block : blocksOf(source, settings.cardType)) {
            // Uses the same blocks as the summary on the screen, but with their full name lists
            // and no division into pages.
            printout.cards.push_back({block.cardType, block.card, blockNames(source, block)});
        }
        return printout;
    }
    DetailedPointListing listing;
    // If nothing is selected, the printout keeps its card name and status title and has no rows.
    if (listing.Start(system.global, source, settings)) {
        // This function is called only with "Printer" chosen, so Rows returns the whole listing
        // here.
        for (const PointListingRow& row : listing.Rows()) {
            PrintedPointRow& printed = printout.rows.emplace_back();
            for (int column = 1; column <= PointListingRow::kColumns; ++column) {
                // Listing columns count from 1, the printed row's cells from 0.
                printed.at(static_cast<std::size_t>(column - 1)) = row.at(column);
            }
        }
    }
    return printout;
}

// Only the text is turned to upper case, so the letters must be given in upper case. A blank text
// does not match, which leaves the usual choice in place.
bool startsWith(const std::string& text, std::string_view letters) {
    return UCase(text).starts_with(letters);
}

// The choices as typed; a blank one takes the usual choice: the names, by
// card, on the screen.
PointListingSettings settingsOf(const std::vector<std::string>& texts) {
    PointListingSettings settings;
    // A result of 0 means no usable card type; RunPointsDisplay then leaves.
    settings.cardType = CardTypeOfChoice(FieldText(texts, 1));
    if (startsWith(FieldText(texts, 3), "A")) {
        settings.order = "Alpha";
    }
    if (startsWith(FieldText(texts, 4), "P")) {
        settings.output = "Printer";
    }
    return settings;
}

}  // namespace

// Copies names and parameter records out of the card tables, so a listing being paged through does
// not change when the tables do. Cards are added in ascending order because AddCard numbers them
// by the order of arrival.
PointListingSource PointListingSourceOf(const CalcParts& system) {
    PointListingSource source;
    const CardTables& cards = system.cards;
    const GeneralSettings& settings = system.settings;
    addCards(source, card_type::kDas8, cards.Das8, InstalledCardCount(settings, card_type::kDas8));
    addCards(source, card_type::kExp16, cards.Exp16,
             InstalledCardCount(settings, card_type::kExp16));
    addCards(source, card_type::kPio, cards.Pio, InstalledCardCount(settings, card_type::kPio));
    addCards(source, card_type::kCtm05, cards.Ctm05,
             InstalledCardCount(settings, card_type::kCtm05));
    addCards(source, card_type::kMtherm20, cards.Mtherm20,
             InstalledCardCount(settings, card_type::kMtherm20));
    addCards(source, card_type::kMao8, cards.Mao8, InstalledCardCount(settings, card_type::kMao8));
    for (int k = 1; k <= ResultantTables::kCount; ++k) {
        const Resultant& resultant = system.resultants.Results.at(k);
        // An empty Kind becomes a blank, since front must not be called on an empty string.
        source.resultants.push_back(
            {resultant.Name, resultant.Kind.empty() ? ' ' : resultant.Kind.front()});
    }
    source.resultantPeriod = system.resultants.Period;
    source.ResultsKey = settings.ResultsKey;
    return source;
}

void RunPointsDisplay(FormsParts& system, PrinterParts& printer) {
    // Checked before the choice form opens, because that form would have no card type to offer.
    const std::vector<std::string> list = CardTypeList(system.settings, CardListUse::PointListing);
    if (list.empty()) {
        ShowMessage(system, MessageText(MessageModule::Screen2, 21), message_kind::kNotice);
        return;
    }
    // The choice form returns after each listing, printed or shown. The loop ends when the form is
    // not accepted or gives no card type.
    while (true) {
        FormRun choice{"PtListIn", "PtListIn", 0, "Y"};
        choice.lists = CardTypeField(list);
        if (RunForm(system, choice) != FormOutcome::Accepted) {
            return;
        }
        const PointListingSettings settings = settingsOf(choice.accepted);
        if (settings.cardType == 0) {
            return;
        }
        // Only a text beginning with "D" selects the detailed form; anything else, a blank
        // included, gives the summary.
        const bool detailed = startsWith(FieldText(choice.accepted, 2), "D");
        if (settings.output == "Printer") {
            // Lives until the end of this block and so spans the whole print run; it is gone
            // before the choice form opens again.
            const PrintingScreen printing(system);
            PrintPointListing(printer, printer.printer,
                              printoutOf(system, PointListingSourceOf(system), settings, detailed));
            continue;
        }
        TextScreen& screen = system.machine.screen;
        // Saves the entire screen, since the listing forms may draw anywhere on it. Restoring it
        // below also covers the cases where a listing returns early without a form.
        const SavedRect saved = SaveRect(screen, 1, 1, screen.rows(), TextScreen::kColumns);
        // Built anew in each round, so a listing shows the names and parameters as they stand when
        // it is opened.
        const PointListingSource source = PointListingSourceOf(system);
        if (detailed) {
            showDetailed(system, source, settings);
        } else {
            showSummary(system, source, settings.cardType);
        }
        RestoreRect(screen, saved);
    }
}

}  // namespace vtx
