#pragma once

#include <string>

namespace vtx {

struct Services;

enum class PrinterFamily { Epson, Laser };

// The printer setup of the loaded test ("PrnPage"): numbers as the printer
// control strings take them. The laser strings send the margins as their
// decimal digits, which the numbers give back unchanged.
struct PrinterSetup {
    int leftMargin = 5;
    int rightMargin = 85;
    std::string font = "R";  // "VC", "C" or "R"
    PrinterFamily family = PrinterFamily::Epson;
    int port = 1;
    bool landscape = false;  // laser printers only
    int topMargin = 3;
    int bottomMargin = 3;
    int pageLength = 66;
    int graphResolution = 3;  // 3 = 300, 2 = 150, other = 100 dots per inch
    int graphRow = 0;
    int graphColumn = 0;
};

// The least room between the left and the right margin.
inline constexpr int kMinimumMarginGap = 45;

// Loads the printer setup of the current test. A field left blank takes the
// setup's usual value. When the right margin lies less than 45 columns right
// of the left one it is moved there, the section is written back and the
// operator is told (ACQUIRE 32 and the new margin).
PrinterSetup LoadPrinterSetup(Services& system);

}  // namespace vtx
