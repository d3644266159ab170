/*
 * Builds the control strings for the two printer families: Epson escape codes, and PCL for laser
 * printers. Nothing is sent from here; callers receive strings and pass them to the printer, and
 * the start strings must go out in the order of the list.
 */
#include "printing/printer_codes.h"

#include <string_view>

namespace vtx {

namespace {

using printer_code::kEsc;

std::string escape(std::string_view rest) {
    return std::string(1, kEsc) + std::string(rest);
}

// The Epson strings that choose a font: the pitch, then condensed print on
// or off.
struct EpsonFont {
    std::string_view font;
    char pitch;       // ESC P 10 characters an inch, ESC M 12
    char condensing;  // 15 condensed on, 18 off
};
constexpr EpsonFont kEpsonFonts[] = {
    {"R", 'P', 18},
    {"C", 'P', 15},
    {"VC", 'M', 15},
};

// A font that is not in the table gets the first entry, R.
const EpsonFont& epsonFont(std::string_view font) {
    for (const EpsonFont& entry : kEpsonFonts) {
        if (entry.font == font) {
            return entry;
        }
    }
    return kEpsonFonts[0];
}

// An Epson parameter is the one character whose code is the number.
std::string epsonNumber(char command, int value) {
    // Only the low byte is kept: 66 goes out as the character B, but 300 would go out as 44. For
    // the page length, PrintJob::Start refuses an Epson page above 127 before these strings are
    // sent.
    return escape(std::string(1, command)) + static_cast<char>(value & 0xFF);
}

std::vector<std::string> epsonStart(const PrinterSetup& setup) {
    const EpsonFont& font = epsonFont(setup.font);
    // The pitch and condensing come first because the printer measures the margins in characters
    // of the current width.
    return {escape(std::string(1, font.pitch)), std::string(1, font.condensing),
            epsonNumber('C', setup.pageLength), epsonNumber('l', setup.leftMargin),
            epsonNumber('Q', setup.rightMargin)};
}

std::vector<std::string> laserStart(const PrinterSetup& setup) {
    const bool compressed = setup.font == "C" || setup.font == "VC";
    // The reset leads, as it would wipe out anything set before it. The orientation precedes the
    // pitch and margins because changing it puts those back to their defaults. Margins 5 and 85
    // become &a5l85M, where the lower-case l lets both commands share one escape.
    return {escape("E"),
            escape(setup.landscape ? "&l1O" : "&l0O"),
            escape(compressed ? "&k2S" : "&k0S"),
            escape("&a" + std::to_string(setup.leftMargin) + "l" +
                   std::to_string(setup.rightMargin) + "M"),
            escape("&l" + std::to_string(setup.topMargin) + "E"),
            escape("(s3T")};
}

}  // namespace

std::vector<std::string> JobStartStrings(const PrinterSetup& setup) {
    return setup.family == PrinterFamily::Laser ? laserStart(setup) : epsonStart(setup);
}

std::string PageEject(PrinterFamily family) {
    return family == PrinterFamily::Laser ? escape("E") : std::string(1, printer_code::kFormFeed);
}

std::string LineEnd(PrinterFamily family) {
    std::string end(1, printer_code::kLineFeed);
    if (family == PrinterFamily::Laser) {
        end += printer_code::kCarriageReturn;
    }
    return end;
}

std::string LaserGraphPosition(const PrinterSetup& setup) {
    return escape("&a" + std::to_string(setup.graphRow) + "r" + std::to_string(setup.graphColumn) +
                  "C");
}

std::string DoubleStrikeOn() {
    return escape("G");
}

std::string DoubleStrikeOff() {
    return escape("H");
}

}  // namespace vtx
