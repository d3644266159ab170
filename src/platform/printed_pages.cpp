#include "platform/printed_pages.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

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

// The pitch of an Epson printer: ESC P / ESC M, and condensed print.
double epsonPitch(bool elite, bool condensed) {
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
        return std::move(job_);
    }

  private:
    bool pcl() const { return job_.codes == PrintedJob::Codes::Pcl; }
    void decide(PrintedJob::Codes codes) {
        if (job_.codes == PrintedJob::Codes::Unknown) {
            job_.codes = codes;
        }
    }

    int takeByte() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 0; }
    void skip(std::size_t count) { at_ = std::min(bytes_.size(), at_ + count); }

    void control(char ch) {
        switch (ch) {
            case kLineFeed:
                nextLine();
                // An Epson printer returns the carriage with every line feed.
                if (!pcl()) {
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
        if (!pcl() && page_.rightMargin > 0 && column_ >= page_.rightMargin) {
            nextLine();
            column_ = page_.leftMargin;
        }
        if ((pcl() && page_.rightMargin > 0 && column_ > page_.rightMargin) ||
            column_ >= kMostColumns) {
            return;
        }
        std::string& line = lineAt(row_);
        const auto place = static_cast<std::size_t>(column_);
        if (line.size() <= place) {
            line.resize(place + 1, ' ');
        }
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
        ++row_;
        if (row_ > lastRow()) {
            ejectPage();
        }
    }

    void startPage() {
        page_.lines.clear();
        row_ = pcl() ? topMargin_ : 0;
        column_ = page_.leftMargin;
        written_ = false;
    }

    void endPage() {
        if (written_) {
            while (!page_.lines.empty() && page_.lines.back().empty()) {
                page_.lines.pop_back();
            }
            job_.pages.push_back(page_);
        }
    }

    void ejectPage() {
        endPage();
        startPage();
    }

    void escape() {
        const int code = takeByte();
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
                elite_ = condensed_ = false;
                page_.charactersPerInch = 10;
                page_.leftMargin = page_.rightMargin = 0;
                break;
            case 'P':
            case 'M':
                elite_ = code == 'M';
                page_.charactersPerInch = epsonPitch(elite_, condensed_);
                break;
            case 'C': {
                const int lines = takeByte();
                if (lines == 0) {
                    skip(1);  // a length in inches
                } else {
                    page_.pageLines = lines;
                }
                break;
            }
            case 'l':
                page_.leftMargin = takeByte();
                column_ = std::max(column_, page_.leftMargin);
                break;
            case 'Q':
                page_.rightMargin = takeByte();
                break;
            case 'K':
            case 'L':
            case 'Y':
            case 'Z':
                bitImage(1);
                break;
            case '*': {
                const int density = takeByte();
                bitImage(density >= 32 ? 3 : 1);
                break;
            }
            case '3':
            case 'A':
            case 'J':
            case 'N':
            case '!':
            case '-':
            case 'W':
            case 'S':
                skip(1);
                break;
            default:
                break;
        }
    }

    // Columns of bit-image graphics: the count in two bytes, then
    // bytesPerColumn bytes for each column.
    void bitImage(std::size_t bytesPerColumn) {
        const int low = takeByte();
        const int high = takeByte();
        skip(static_cast<std::size_t>(low + 256 * high) * bytesPerColumn);
    }

    void pclReset() {
        endPage();
        page_ = PrintedPage{};
        topMargin_ = kPclTopMargin;
        textLength_ = kLetterLines - kPclTopMargin - kPclBottomRoom;
        startPage();
    }

    void setOrientation(bool landscape) {
        page_.landscape = landscape;
        page_.pageLines = landscape ? kLetterWideLines : kLetterLines;
        setTopMargin(kPclTopMargin);
    }

    void setTopMargin(int lines) {
        topMargin_ = std::clamp(lines, 0, page_.pageLines - 1);
        textLength_ = std::max(1, page_.pageLines - topMargin_ - kPclBottomRoom);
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
            pclCommand(parameterised, group,
                       static_cast<char>(std::toupper(static_cast<unsigned char>(parameter))),
                       value);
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
            row_ = std::min(topMargin_ + std::max(0, value), lastRow());
        } else if (command == "&aC") {
            column_ = std::clamp(value, 0, kMostColumns);
        } else if (parameter == 'W' || (command == "*bV")) {
            skip(static_cast<std::size_t>(std::max(0, value)));
        }
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    PrintedJob job_;
    PrintedPage page_;
    int row_ = 0;
    int column_ = 0;
    bool written_ = false;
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
