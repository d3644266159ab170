/*
 * Turns the bytes sent to a printer into pages of text lines and dots, for jobs in Epson or PCL
 * codes. JobReader walks the bytes once, in order: escape sequences change its settings or
 * position, printable characters go into the current page at row and column, and image data goes
 * into the raster. The first telling code fixes the printer family for the rest of the job; until
 * then line feeds and margins follow the Epson rules. A page is copied into the job when it is
 * ejected, at a PCL reset and at the end of the input, provided something was written on it.
 */
#include "platform/printed_pages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <string>

namespace vtx {

namespace {

constexpr char kEsc = 27;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
constexpr char kFormFeed = 12;
constexpr char kCondensedOn = 15;
constexpr char kCondensedOff = 18;

constexpr int kLetterLines = 66;      // 11 inches
constexpr int kLetterWideLines = 51;  // 8.5 inches, a landscape page
constexpr int kPclTopMargin = 3;      // half an inch
constexpr int kPclBottomRoom = 3;

// Epson paper feed is counted in 1/216 inch; a text line is 1/6 inch.
constexpr int kFeedPerInch = 216;
// 36 units, the step between two text rows.
constexpr int kFeedPerLine = kFeedPerInch / 6;

// Epson bit images: the columns an inch across of each density, and the rows
// an inch down of 8-pin and 24-pin images.
struct ImageDensity {
    int code;
    int dotsPerInch;
};
constexpr ImageDensity kImageDensities[] = {
    {0, 60},  {1, 120}, {2, 120},  {3, 240}, {4, 80},   {5, 72},   {6, 90},
    {7, 144}, {32, 60}, {33, 120}, {38, 90}, {39, 180}, {40, 360},
};
constexpr int kFirst24PinDensity = 32;
constexpr int kRowsPerInch8Pin = 72;
constexpr int kRowsPerInch24Pin = 180;

int imageDotsPerInch(int density) {
    for (const ImageDensity& known : kImageDensities) {
        if (known.code == density) {
            return known.dotsPerInch;
        }
    }
    // An unlisted density still gets a usable resolution, so the division by it in bitImage holds.
    return 60;
}

// PCL raster rows: the resolution a job starts with, and the encodings.
constexpr int kPclRasterResolution = 75;
constexpr int kPclDotsPerInch = 300;  // of the dot cursor
constexpr int kUnencoded = 0;
constexpr int kRunLength = 1;
constexpr int kPackedBits = 2;
// Rows beyond any sheet's length at any resolution.
constexpr int kMostRasterRows = 1 << 24;

// A row of raster data as its dots: unencoded bytes, pairs of a repeat count
// and a byte, or runs of literal and repeated bytes.
std::string decodedRow(std::string_view data, int compression) {
    if (compression == kRunLength) {
        std::string row;
        for (std::size_t at = 0; at + 1 < data.size(); at += 2) {
            // The count byte is one less than the number of copies: 2 followed by 0x41 gives three
            // bytes of 0x41. A last byte without a partner is ignored.
            row.append(static_cast<std::size_t>(static_cast<unsigned char>(data[at])) + 1,
                       data[at + 1]);
        }
        return row;
    }
    if (compression == kPackedBits) {
        std::string row;
        std::size_t at = 0;
        while (at < data.size()) {
            // The control byte is signed: 2 copies the next 3 bytes, -3 repeats the next byte 4
            // times, and -128 does nothing.
            const int control = static_cast<signed char>(data[at++]);
            if (control >= 0) {
                const std::size_t count =
                    std::min<std::size_t>(static_cast<std::size_t>(control) + 1, data.size() - at);
                // The count was cut to the bytes that remain, so a truncated row yields what is
                // there.
                row.append(data.substr(at, count));
                at += count;
            } else if (control != -128 && at < data.size()) {
                row.append(static_cast<std::size_t>(1 - control), data[at++]);
            }
        }
        return row;
    }
    return std::string(data);
}

// The pitch of an Epson printer: ESC P / ESC M, and condensed print.
double epsonPitch(bool elite, bool condensed) {
    // The condensed pitch depends on elite too, which is why both flags are kept and the pitch is
    // worked out from both when either changes.
    if (condensed) {
        return elite ? 20.0 : 17.14;
    }
    return elite ? 12.0 : 10.0;
}

// The widest line and the longest page a job may reach: a position beyond
// them is taken as the edge of the sheet.
constexpr int kMostColumns = 1000;
constexpr int kMostLines = 1000;

// A PCL value: its whole part, at most the largest position.
int valueOf(const std::string& number) {
    int value = 0;
    for (const char ch : number) {
        if (ch == '.') {
            break;
        }
        if (ch >= '0' && ch <= '9') {
            // Capping at each digit keeps the product small however long the number is: the
            // largest step is 10000 * 10 + 9. A sign is passed over here and applied at the end,
            // so "-3.5" gives -3.
            value = std::min(value * 10 + (ch - '0'), kMostColumns * 10);
        }
    }
    return number.starts_with('-') ? -value : value;
}

class JobReader {
  public:
    explicit JobReader(std::string_view bytes) : bytes_(bytes) { startPage(); }

    PrintedJob read() {
        while (at_ < bytes_.size()) {
            const char ch = bytes_[at_++];
            if (ch == kEsc) {
                escape();
            } else {
                control(ch);
            }
        }
        endPage();
        // The job is moved out, so a reader serves for one read().
        return std::move(job_);
    }

  private:
    // False while the family is unknown, so an undecided job takes the Epson branches.
    bool pcl() const { return job_.codes == PrintedJob::Codes::Pcl; }
    // The first decision stands; later calls change nothing.
    void decide(PrintedJob::Codes codes) {
        if (job_.codes == PrintedJob::Codes::Unknown) {
            job_.codes = codes;
        }
    }

    // Past the end it answers 0, so a truncated sequence sees zero arguments. Together with skip()
    // it keeps at_ within the size, which the substr calls rely on.
    int takeByte() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 0; }
    void skip(std::size_t count) { at_ = std::min(bytes_.size(), at_ + count); }

    void control(char ch) {
        switch (ch) {
            case kLineFeed:
                // An Epson printer returns the carriage with every line feed,
                // and feeds the paper by its line spacing.
                if (pcl()) {
                    // A PCL line feed keeps the column; only a carriage return goes back to the
                    // margin.
                    nextLine();
                } else {
                    feed(lineSpacing_);
                    column_ = page_.leftMargin;
                }
                break;
            case kCarriageReturn:
                column_ = page_.leftMargin;
                break;
            case kFormFeed:
                ejectPage();
                break;
            case kCondensedOn:
                decide(PrintedJob::Codes::Epson);
                condensed_ = true;
                page_.charactersPerInch = epsonPitch(elite_, condensed_);
                break;
            case kCondensedOff:
                decide(PrintedJob::Codes::Epson);
                condensed_ = false;
                page_.charactersPerInch = epsonPitch(elite_, condensed_);
                break;
            default:
                if (static_cast<unsigned char>(ch) >= ' ') {
                    put(ch);
                }
                break;
        }
    }

    void put(char ch) {
        // The two families treat the right margin differently. With a margin of 80, an Epson
        // printer puts column 79 on the line and wraps the next character, while PCL still prints
        // column 80 and drops what follows. A margin of 0 means none.
        if (!pcl() && page_.rightMargin > 0 && column_ >= page_.rightMargin) {
            feed(lineSpacing_);
            column_ = page_.leftMargin;
        }
        if ((pcl() && page_.rightMargin > 0 && column_ > page_.rightMargin) ||
            column_ >= kMostColumns) {
            return;
        }
        std::string& line = lineAt(row_);
        const auto place = static_cast<std::size_t>(column_);
        if (line.size() <= place) {
            // Columns jumped over are filled with spaces, so an index in the line equals the print
            // column.
            line.resize(place + 1, ' ');
        }
        // Overprinting keeps the later character.
        line[place] = ch;
        ++column_;
        written_ = true;
    }

    std::string& lineAt(int row) {
        if (page_.lines.size() <= static_cast<std::size_t>(row)) {
            page_.lines.resize(static_cast<std::size_t>(row) + 1);
        }
        return page_.lines[static_cast<std::size_t>(row)];
    }

    // The last line text may be printed on: the page length on Epson
    // printers, the text length below the top margin on PCL ones.
    int lastRow() const { return pcl() ? topMargin_ + textLength_ - 1 : page_.pageLines - 1; }

    void nextLine() {
        // Reached by PCL only; Epson line feeds go through feed(), which derives the row from
        // feed_.
        ++row_;
        if (row_ > lastRow()) {
            ejectPage();
        }
    }

    // Epson paper feed by 1/216 inch units; the text goes on the line the
    // paper reached.
    void feed(int units) {
        feed_ += units;
        // The feed is summed in fine units and divided afterwards, so fractions of a line add up:
        // three feeds of 27 reach 27, 54 and 81, which are rows 0, 1 and 2.
        row_ = feed_ / kFeedPerLine;
        if (row_ > lastRow()) {
            ejectPage();
        }
    }

    void startPage() {
        // Margins, pitch, page length and orientation stay in page_ and carry over to the next
        // sheet; the position and the graphics start again.
        page_.lines.clear();
        row_ = pcl() ? topMargin_ : 0;
        feed_ = 0;
        column_ = page_.leftMargin;
        written_ = false;
        raster_.clear();
        rasterOn_ = false;
    }

    void endPage() {
        // A sheet with neither text nor plotted image gives no page. A space counts as text.
        if (written_) {
            // Only lines without a stored character are dropped; a line of spaces stays.
            while (!page_.lines.empty() && page_.lines.back().empty()) {
                page_.lines.pop_back();
            }
            // The graphics must be in page_ before the copy is made.
            page_.graphics = raster_.build();
            job_.pages.push_back(page_);
        }
    }

    void ejectPage() {
        endPage();
        startPage();
    }

    void escape() {
        const int code = takeByte();
        // The order of these tests matters. In an undecided job the characters '!' to '/' mean
        // PCL, although Epson uses some of them too, such as '*' and '-'; once Epson is decided
        // they go to epson().
        if (job_.codes == PrintedJob::Codes::Epson) {
            epson(code);
        } else if (code >= '!' && code <= '/') {
            decide(PrintedJob::Codes::Pcl);
            parameterised(static_cast<char>(code));
        } else if (code == 'E') {
            decide(PrintedJob::Codes::Pcl);
            pclReset();
        } else if (!pcl()) {
            epson(code);
        }
    }

    void epson(int code) {
        decide(PrintedJob::Codes::Epson);
        switch (code) {
            case '@':
                // The reset touches pitch, margins and line spacing; the print position and the
                // page length stay.
                elite_ = condensed_ = false;
                page_.charactersPerInch = 10;
                page_.leftMargin = page_.rightMargin = 0;
                lineSpacing_ = kFeedPerLine;
                break;
            case '0':
                lineSpacing_ = kFeedPerInch / 8;
                break;
            case '1':
                // 7/72 inch, which is 21 units.
                lineSpacing_ = 7 * kFeedPerInch / 72;
                break;
            case '2':
                lineSpacing_ = kFeedPerLine;
                break;
            case '3':
                lineSpacing_ = takeByte();
                break;
            case 'A':
                // Each 1/72 inch is 3 units, so an argument of 12 gives 36, one text line.
                lineSpacing_ = takeByte() * kFeedPerInch / 72;
                break;
            case 'J':
                feed(takeByte());
                break;
            case 'P':
            case 'M':
                elite_ = code == 'M';
                page_.charactersPerInch = epsonPitch(elite_, condensed_);
                break;
            case 'C': {
                const int lines = takeByte();
                if (lines == 0) {
                    // The length byte must be consumed, or it would be read as text.
                    skip(1);  // a length in inches
                } else {
                    page_.pageLines = lines;
                }
                break;
            }
            case 'l':
                page_.leftMargin = takeByte();
                // A new margin can push the column right but does not pull it back.
                column_ = std::max(column_, page_.leftMargin);
                break;
            case 'Q':
                page_.rightMargin = takeByte();
                break;
            case 'K':
                bitImage(0);
                break;
            case 'L':
                bitImage(1);
                break;
            case 'Y':
                bitImage(2);
                break;
            case 'Z':
                bitImage(3);
                break;
            case '*':
                bitImage(takeByte());
                break;
            case 'N':
            case '!':
            case '-':
            case 'W':
            case 'S':
                // These codes carry one argument byte that has no effect here; it is consumed so
                // that it does not print.
                skip(1);
                break;
            default:
                break;
        }
    }

    // Columns of bit-image graphics from the print position: the count in
    // two bytes, then a byte (8 pins) or three (24 pins) for each column,
    // the top pin in the high bit. The print position moves past them.
    void bitImage(int density) {
        const int low = takeByte();
        const int high = takeByte();
        // The low byte comes first: 64 and 1 give 320 columns.
        const int columns = low + 256 * high;
        const bool pins24 = density >= kFirst24PinDensity;
        const int bytesPerColumn = pins24 ? 3 : 1;
        const int dotsPerInch = imageDotsPerInch(density);
        const int rowsPerInch = pins24 ? kRowsPerInch24Pin : kRowsPerInch8Pin;
        // substr cuts the data short when the job ends early, and skip() then moves by what was
        // there.
        const std::string_view data =
            bytes_.substr(at_, static_cast<std::size_t>(columns * bytesPerColumn));
        skip(data.size());
        raster_.resolution(dotsPerInch, rowsPerInch);
        const double inchesAcross = column_ / page_.charactersPerInch;
        // The image is plotted only if the raster now has this image's resolution. Otherwise its
        // data is passed over, yet the column below still moves.
        if (raster_.dotsPerInch() == dotsPerInch && raster_.rowsPerInch() == rowsPerInch) {
            // Column 10 at 10 characters an inch is one inch, so x is 120 at 120 dots an inch; a
            // feed of 216 units gives y = 72 with 8 pins.
            plotColumns(static_cast<int>(std::lround(inchesAcross * dotsPerInch)),
                        feed_ * rowsPerInch / kFeedPerInch, data, bytesPerColumn);
        }
        // Text after an image goes on in the column the head has reached.
        column_ =
            std::min(kMostColumns,
                     static_cast<int>((inchesAcross + static_cast<double>(columns) / dotsPerInch) *
                                      page_.charactersPerInch));
    }

    // The columns of a bit image from (x, y), the top pin of each byte in
    // its high bit.
    void plotColumns(int x, int y, std::string_view data, int bytesPerColumn) {
        const int columns = static_cast<int>(data.size()) / bytesPerColumn;
        if (!raster_.cover(x, y, columns, 8 * bytesPerColumn)) {
            return;
        }
        for (std::size_t at = 0; at < data.size(); ++at) {
            const auto bits = static_cast<unsigned char>(data[at]);
            const int column = static_cast<int>(at) / bytesPerColumn;
            // With 24 pins, byte 4 belongs to column 1 and starts at pin 8.
            const int firstPin = 8 * (static_cast<int>(at) % bytesPerColumn);
            for (int pin = 0; pin < 8; ++pin) {
                if ((bits & (0x80 >> pin)) != 0) {
                    raster_.set(x + column, y + firstPin + pin);
                }
            }
        }
        written_ = true;
    }

    // PCL raster graphics start at the cursor, or at the left edge on the
    // cursor's line.
    void startRaster(bool atCursor) {
        const int resolution = rasterResolution_;
        rasterX_ =
            atCursor ? static_cast<int>(std::lround(column_ / page_.charactersPerInch * resolution))
                     : 0;
        // Six text rows make an inch: row 3 at 75 dots an inch starts at dot row 37, rounded down.
        rasterY_ = row_ * resolution / 6;
        rasterOn_ = true;
    }

    void rasterRow(std::size_t count) {
        const std::string row = decodedRow(bytes_.substr(at_, count), compression_);
        // The data is consumed before anything can stop the drawing, so raster bytes are not taken
        // for text or codes.
        skip(count);
        if (!rasterOn_) {
            // A row sent without a start command begins at the cursor.
            startRaster(true);
        }
        raster_.resolution(rasterResolution_, rasterResolution_);
        if (raster_.dotsPerInch() == rasterResolution_ &&
            raster_.cover(rasterX_, rasterY_, static_cast<int>(row.size()) * 8, 1)) {
            for (std::size_t at = 0; at < row.size(); ++at) {
                const auto bits = static_cast<unsigned char>(row[at]);
                for (int dot = 0; dot < 8; ++dot) {
                    if ((bits & (0x80 >> dot)) != 0) {
                        raster_.set(rasterX_ + static_cast<int>(at) * 8 + dot, rasterY_);
                    }
                }
            }
            written_ = true;
        }
        // The position moves down even when the row was not drawn, which keeps later rows in
        // place.
        rasterY_ = std::min(rasterY_ + 1, kMostRasterRows);
    }

    // The end of raster graphics leaves the cursor on the line below them.
    void endRaster() {
        if (rasterOn_) {
            // Rounded up to a whole text line: dot row 80 at 75 an inch is 6.4 lines and gives 7.
            // The clamp then keeps the cursor from moving up or past the last row.
            const int below = (rasterY_ * 6 + rasterResolution_ - 1) / rasterResolution_;
            row_ = std::clamp(below, row_, lastRow());
        }
        rasterOn_ = false;
    }

    void pclReset() {
        // What was printed so far is saved first, since the next line replaces page_ with its
        // defaults.
        endPage();
        page_ = PrintedPage{};
        rasterResolution_ = kPclRasterResolution;
        compression_ = kUnencoded;
        topMargin_ = kPclTopMargin;
        textLength_ = kLetterLines - kPclTopMargin - kPclBottomRoom;
        // Comes last because the starting row is taken from the new top margin.
        startPage();
    }

    void setOrientation(bool landscape) {
        page_.landscape = landscape;
        page_.pageLines = landscape ? kLetterWideLines : kLetterLines;
        // Needs the new page length: a landscape sheet of 51 lines keeps 51 - 3 - 3 = 45 text
        // lines.
        setTopMargin(kPclTopMargin);
    }

    void setTopMargin(int lines) {
        topMargin_ = std::clamp(lines, 0, page_.pageLines - 1);
        textLength_ = std::max(1, page_.pageLines - topMargin_ - kPclBottomRoom);
        // The cursor follows the margin only on an untouched sheet; text already printed keeps its
        // place.
        if (!written_) {
            row_ = topMargin_;
        }
    }

    // ESC, the parameterised character, the group character, then values
    // each ended by a parameter character; an upper-case one ends the
    // sequence.
    void parameterised(char parameterised) {
        const char group = static_cast<char>(takeByte());
        while (at_ < bytes_.size()) {
            std::string number;
            while (at_ < bytes_.size() &&
                   (std::isdigit(static_cast<unsigned char>(bytes_[at_])) || bytes_[at_] == '+' ||
                    bytes_[at_] == '-' || bytes_[at_] == '.')) {
                number += bytes_[at_++];
            }
            const char parameter = static_cast<char>(takeByte());
            const int value = valueOf(number);
            // The letter is passed in upper case, so pclCommand compares one spelling. ESC &l1o3E
            // thus runs "&lO" with 1 and then "&lE" with 3.
            pclCommand(parameterised, group,
                       static_cast<char>(std::toupper(static_cast<unsigned char>(parameter))),
                       value);
            // The original letter decides whether the sequence goes on: lower case continues it,
            // and anything else ends it, including the 0 from takeByte at the end of the input.
            if (!std::islower(static_cast<unsigned char>(parameter))) {
                return;
            }
        }
    }

    void pclCommand(char parameterised, char group, char parameter, int value) {
        const std::string command{parameterised, group, parameter};
        if (command == "&lO") {
            setOrientation(value == 1 || value == 3);
        } else if (command == "&lE") {
            setTopMargin(value);
        } else if (command == "&lF") {
            textLength_ = std::clamp(value, 1, kMostLines);
        } else if (command == "&kS") {
            page_.charactersPerInch = value == 2 ? 16.67 : value == 4 ? 12.0 : 10.0;
        } else if (command == "&aL") {
            page_.leftMargin = std::clamp(value, 0, kMostColumns);
            column_ = std::max(column_, page_.leftMargin);
        } else if (command == "&aM") {
            page_.rightMargin = std::max(0, value);
        } else if (command == "&aR") {
            // The row is counted from the top margin, not from the edge of the sheet.
            row_ = std::min(topMargin_ + std::max(0, value), lastRow());
        } else if (command == "&aC") {
            column_ = std::clamp(value, 0, kMostColumns);
        } else if (command == "*tR") {
            // rasterX_ and rasterY_ are dots at the current resolution, so it may not change while
            // raster graphics are on.
            if (!rasterOn_ && value > 0) {
                rasterResolution_ = value;
            }
        } else if (command == "*rA") {
            startRaster(value == 1);
        } else if (command == "*rB" || command == "*rC") {
            endRaster();
        } else if (command == "*bM") {
            compression_ = value;
        } else if (command == "*bY") {
            rasterY_ = std::min(rasterY_ + std::max(0, value), kMostRasterRows);
        } else if (command == "*bW") {
            rasterRow(static_cast<std::size_t>(std::max(0, value)));
        } else if (command == "*pX") {
            // Dots become columns by the current pitch: 600 dots at 10 characters an inch is
            // column 20.
            column_ = static_cast<int>(
                std::lround(std::max(0, value) * page_.charactersPerInch / kPclDotsPerInch));
        } else if (command == "*pY") {
            // 600 dots down are 12 lines; with a top margin of 3 that is row 15.
            row_ = std::min(topMargin_ + std::max(0, value) * 6 / kPclDotsPerInch, lastRow());
        } else if (parameter == 'W' || (command == "*bV")) {
            // These commands announce as many data bytes as their value says. Skipping them keeps
            // the binary data from being read as text.
            skip(static_cast<std::size_t>(std::max(0, value)));
        }
    }

    // A view, so the caller's bytes must stay alive until read() returns.
    std::string_view bytes_;
    std::size_t at_ = 0;
    PrintedJob job_;
    // The sheet being filled, and at the same time the settings passed on to the next one.
    PrintedPage page_;
    // Counted from 0 at the top of the sheet; on PCL the top margin is included.
    int row_ = 0;
    int column_ = 0;
    // Set by text and by plotted graphics; endPage() and setTopMargin() depend on it.
    bool written_ = false;
    int feed_ = 0;  // Epson: 1/216 inch from the top of the sheet
    int lineSpacing_ = kFeedPerLine;
    RasterBuilder raster_;
    bool rasterOn_ = false;
    int rasterResolution_ = kPclRasterResolution;
    int compression_ = kUnencoded;
    // Left edge and next row of the PCL raster, in dots at rasterResolution_.
    int rasterX_ = 0;
    int rasterY_ = 0;
    bool elite_ = false;
    bool condensed_ = false;
    int topMargin_ = kPclTopMargin;
    int textLength_ = kLetterLines - kPclTopMargin - kPclBottomRoom;
};

}  // namespace

PrintedJob ReadPrintedJob(std::string_view bytes) {
    return JobReader(bytes).read();
}

}  // namespace vtx
