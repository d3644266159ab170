/*
 * Turns the stored texts of the PrnPage section into a PrinterSetup. LoadPrinterSetup loads the
 * section, converts it field by field and then enforces the least gap between the margins, storing
 * the corrected value. When the section cannot be loaded, the default setup is returned and
 * nothing is written.
 */
#include "printing/printer_setup.h"

#include <string>

#include "config/config_store.h"
#include "formats/fields/prnpage.h"
#include "support/messages/message_table.h"
#include "support/number_text.h"
#include "support/reporter.h"
#include "support/services.h"
#include "support/strings.h"

namespace vtx {

namespace {

namespace prnpage = fields::prnpage;

constexpr std::string_view kSection = "PrnPage";

// A blank field keeps the value the setup starts with.
int numberOr(const FieldTexts& texts, int field, int usual) {
    const std::string text = TrimBoth(texts.at(static_cast<std::size_t>(field)));
    return text.empty() ? usual : static_cast<int>(DigitsToLong(text));
}

// Capitals make "vc" and "VC" the same choice. The text is not checked against the known letters;
// a font that is not known prints as R on an Epson printer and uncompressed on a laser one.
std::string letterOr(const FieldTexts& texts, int field, std::string_view usual) {
    const std::string text = UCase(TrimBoth(texts.at(static_cast<std::size_t>(field))));
    return text.empty() ? std::string(usual) : text;
}

PrinterSetup setupOf(const FieldTexts& texts) {
    // A default setup supplies the fallbacks, so the usual values stand only in the struct's
    // initialisers.
    const PrinterSetup usual;
    PrinterSetup setup;
    setup.leftMargin = numberOr(texts, prnpage::kLeftMargin, usual.leftMargin);
    setup.rightMargin = numberOr(texts, prnpage::kRightMargin, usual.rightMargin);
    setup.font = letterOr(texts, prnpage::kFont, usual.font);
    // Any text other than L selects Epson, just as any orientation other than L below means
    // portrait.
    setup.family =
        letterOr(texts, prnpage::kFamily, "E") == "L" ? PrinterFamily::Laser : PrinterFamily::Epson;
    setup.port = numberOr(texts, prnpage::kPort, usual.port);
    setup.landscape = letterOr(texts, prnpage::kOrientation, "P") == "L";
    setup.topMargin = numberOr(texts, prnpage::kTopMargin, usual.topMargin);
    setup.bottomMargin = numberOr(texts, prnpage::kBottomMargin, usual.bottomMargin);
    setup.pageLength = numberOr(texts, prnpage::kPageLength, usual.pageLength);
    setup.graphResolution = numberOr(texts, prnpage::kGraphResolution, usual.graphResolution);
    setup.graphRow = numberOr(texts, prnpage::kGraphRow, usual.graphRow);
    setup.graphColumn = numberOr(texts, prnpage::kGraphColumn, usual.graphColumn);
    return setup;
}

}  // namespace

PrinterSetup LoadPrinterSetup(Services& system) {
    FieldTexts texts;
    if (!LoadSection(system, kSection, texts, "", "Y")) {
        return PrinterSetup{};
    }
    PrinterSetup setup = setupOf(texts);
    // Margins 10 and 40 leave 30 columns, so the right one moves to 55. A gap of exactly 45 is
    // accepted.
    if (setup.rightMargin - setup.leftMargin < kMinimumMarginGap) {
        setup.rightMargin = setup.leftMargin + kMinimumMarginGap;
        // The section is written from the texts and not from the setup, so the new margin must go
        // in here too. The other fields go back as they were loaded, and blank ones stay blank.
        texts.at(static_cast<std::size_t>(prnpage::kRightMargin)) =
            std::to_string(setup.rightMargin);
        WriteSection(system, kSection, 1, texts);
        ShowMessage(system,
                    MessageText(MessageModule::Acquire, 32) + StrInt(setup.rightMargin) + ".",
                    message_kind::kNotice);
    }
    return setup;
}

}  // namespace vtx
