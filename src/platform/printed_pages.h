#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/printed_raster.h"

namespace vtx {

// A page as the printer puts it on paper: the text of each line from the
// top edge of the sheet (line 0), each line from the paper's first column,
// so margins show as leading blank lines and blanks.
struct PrintedPage {
    std::vector<std::string> lines;
    double charactersPerInch = 10;
    int pageLines = 66;  // lines of 1/6 inch the sheet holds
    bool landscape = false;
    int leftMargin = 0;      // columns
    int rightMargin = 0;     // the last column; 0 = the width of the sheet
    PrintedRaster graphics;  // bit-image and raster graphics; empty without
};

// What a print job in the codes the program sends (Epson escape codes or
// PCL) puts on paper. Each family's codes are read as that family's printer
// reads them: the first code that only one family has decides which.
struct PrintedJob {
    enum class Codes { Unknown, Epson, Pcl };
    Codes codes = Codes::Unknown;
    std::vector<PrintedPage> pages;
};

// Lays out a job: text, pitch and condensed print, margins, page length,
// line feeds and line spacing, carriage returns, form feeds and resets, and
// the dots of Epson bit images (8 and 24 pins, from the print position, in
// bands down the page as the line spacing moves the paper) and of PCL
// raster graphics (at the raster resolution, unencoded, run-length or
// packed rows, from the cursor or the left edge). A page's graphics take
// the resolution of its first image; an image at another is passed over. A
// page that is ejected without any text or graphics is not counted, as a
// printer feeds no sheet for it.
PrintedJob ReadPrintedJob(std::string_view bytes);

}  // namespace vtx
