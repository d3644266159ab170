/*
 * Draws the program's screens on a terminal through curses. open() sets curses up and reads the
 * capabilities that close(), suspend() and the raw sequences use later. show() first takes in a
 * changed window size, then picks graphics, size notice or text; each of these paths forgets the
 * remembered frames of the other two, so a switch redraws from scratch. Cells go through curses
 * with cached styles, while images and cursor looks are written straight to the terminal without
 * curses knowing, so their state is tracked here.
 */
#include "frontend/terminal/terminal_display.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <vector>

#include "frontend/screen_picture.h"
#include "frontend/terminal/graphics_cells.h"
#include "frontend/terminal/terminal_modes.h"
#include "frontend/terminal_cursor.h"
#include "frontend/terminal_pointer.h"
#include "frontend/terminal_size_notice.h"
#include "platform/cp437.h"

namespace vtx {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;
constexpr int kBrightBackground = 8;
// Ink 7 on paper 0. open() makes these the default colours, so erased cells look like blank text
// cells.
constexpr std::uint8_t kBlankAttribute = 0x07;

// nl_langinfo answers for the current LC_CTYPE, so the result means something only after a
// setlocale call.
bool characterSetIsUtf8() {
    return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

// Wide curses output needs a UTF-8 character type; only LC_CTYPE is taken
// from the environment, so number texts keep their decimal point.
bool useUtf8() {
    std::setlocale(LC_CTYPE, "");
    if (characterSetIsUtf8()) {
        return true;
    }
    // The environment's locale is not UTF-8, so C.UTF-8 is tried; setlocale returns null where the
    // system lacks it.
    return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && characterSetIsUtf8();
}

std::string capability(const char* name) {
    // tigetstr takes a writable name in older curses headers.
    std::string writable(name);
    const char* value = tigetstr(writable.data());
    // tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
    // capability; both become an empty string, which adds nothing to a sequence. It reads the
    // terminal that newterm set up, so open() asks only after that call.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
        return {};
    }
    return value;
}

}  // namespace

TerminalDisplay::~TerminalDisplay() {
    close();
}

bool TerminalDisplay::open(std::string& error) {
    if (screen_ != nullptr) {
        return true;
    }
    if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
        error = "standard input and output must be a terminal";
        return false;
    }
    if (!useUtf8()) {
        error = "the terminal needs a UTF-8 locale (LANG=C.UTF-8, for instance)";
        return false;
    }
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        error = "the terminal type is not set (TERM)";
        return false;
    }
    // Text already buffered has to go out before curses starts to use the same stream.
    std::fflush(stdout);
    // newterm reports an unknown terminal type by returning null, where initscr would end the
    // process.
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
        error = std::string("the terminal type \"") + term + "\" is not known";
        return false;
    }
    set_term(screen_);
    // In raw mode Ctrl-C, Ctrl-Z and the like arrive as input bytes instead of raising signals.
    raw();
    noecho();
    nonl();
    // Otherwise curses may break off a refresh when input is waiting and leave a frame half drawn.
    typeahead(-1);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    const bool colour = has_colors() && start_color() == OK;
    // COLORS and COLOR_PAIRS are set by start_color(), so they are read only after it succeeded.
    palette_.emplace(colour ? COLORS : 0);
    if (colour) {
        const TerminalPalette::Ink ink = palette_->text(kBlankAttribute & 15);
        const TerminalPalette::Ink paper = palette_->text(kBlankAttribute >> 4);
        // Pair 0 takes these two colours, and the pair table is given the same ones so that both
        // agree on what pair 0 shows.
        assume_default_colors(ink.colour, paper.colour);
        pairs_.emplace(COLOR_PAIRS, ink.colour, paper.colour);
    }
    blinks_ = (termattrs() & A_BLINK) != 0;
    cursor_ = cursorCodesFor(term, capability("civis"), capability("cnorm"));
    plainAttributes_ = capability("sgr0");
    enterProgramScreen_ = capability("smcup");
    leaveProgramScreen_ = capability("rmcup");
    rows_ = LINES;
    columns_ = COLS;
    return true;
}

void TerminalDisplay::close() {
    if (screen_ == nullptr) {
        return;
    }
    // Curses shows the cursor again only where it hid it itself, and the
    // program's cursor looks go past curses, so the terminal's own cursor is
    // sent here, once curses has left the program's screen.
    endwin();
    terminal_modes::writeTerminal(ownCursorSequence(cursor_));
    delscreen(screen_);
    // The null pointer makes a second close() do nothing and lets open() start again. Pair numbers
    // belong to the deleted screen, so the table and the styles built on it go too.
    screen_ = nullptr;
    pairs_.reset();
    styles_ = {};
    forgetFrames();
}

// screen_ stays set: the first refresh() after endwin() brings curses back to its program mode,
// which resume() relies on.
void TerminalDisplay::suspend() {
    if (screen_ == nullptr) {
        return;
    }
    endwin();
    terminal_modes::writeTerminal(ownCursorSequence(cursor_));
}

void TerminalDisplay::resume() {
    noteResize();
    repaint();
}

void TerminalDisplay::repaint() {
    if (screen_ == nullptr) {
        return;
    }
    // Marking curscr makes refresh() send every cell from curses' own copy, so a text frame in
    // shown_ stays valid. The cursor look is not part of that copy and suspend() replaces it, so
    // it is forgotten.
    clearok(curscr, TRUE);
    refresh();
    cursorSent_.reset();
}

void TerminalDisplay::forgetFrames() {
    shown_.reset();
    graphicsShown_.reset();
    noticeSize_.reset();
    cursorSent_.reset();
}

void TerminalDisplay::bell() {
    if (screen_ != nullptr) {
        beep();
    }
}

std::string TerminalDisplay::hostSequence() const {
    return plainAttributes_ + leaveProgramScreen_ + ownCursorSequence(cursor_);
}

std::string TerminalDisplay::programSequence() const {
    return enterProgramScreen_;
}

void TerminalDisplay::show(const TextScreen& screen, const Mouse& mouse, bool mouseReported,
                           const Graphics& graphics) {
    if (screen_ == nullptr) {
        return;
    }
    // The size comes first, since the choice below compares rows_ and columns_ with what the text
    // needs. Graphics are fitted to the window, so only text can lead to the notice.
    fitToWindow();
    const int resetsBefore = pairs_ ? pairs_->resets() : 0;
    if (graphics.mode() != GraphicsMode::Text) {
        showGraphics(graphics);
    } else if (columns_ < TextScreen::kColumns || rows_ < screen.rows()) {
        showSizeNotice(screen.rows());
    } else {
        showText(screen, mouse, mouseReported);
    }
    // Cached styles and cells already drawn hold pair numbers, which a reset of the table hands
    // out again. Dropping both makes the next show() draw the whole frame with fresh pairs.
    if (pairs_ && pairs_->resets() != resetsBefore) {
        // Pairs drawn earlier in this frame now hold other colours.
        styles_ = {};
        forgetFrames();
    }
}

void TerminalDisplay::fitToWindow() {
    if (!sizeStale_) {
        return;
    }
    // Cleared before the query, so a failed or zero answer keeps the old size until the next
    // noteResize().
    sizeStale_ = false;
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return;
    }
    if (size.ws_row == LINES && size.ws_col == COLS) {
        return;
    }
    resizeterm(size.ws_row, size.ws_col);
    // resizeterm() has updated LINES and COLS, so the size is taken from curses and both agree.
    rows_ = LINES;
    columns_ = COLS;
    clearok(curscr, TRUE);
    forgetFrames();
}

void TerminalDisplay::offerImages(ImageProtocol protocol) {
    if (images_ == ImageProtocol::Kitty) {
        return;
    }
    images_ = protocol;
    // The same page may already be on display in cells; forgetting it makes the next show() draw
    // it with the new protocol.
    graphicsShown_.reset();
}

std::pair<int, int> TerminalDisplay::windowPixels() const {
    constexpr int kCellWidth = 8;
    constexpr int kCellHeight = 16;
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_xpixel > 0 &&
        size.ws_ypixel > 0) {
        return {size.ws_xpixel, size.ws_ypixel};
    }
    return {columns_ * kCellWidth, rows_ * kCellHeight};
}

// Curses believes the screen blank under an image, so it is told to clear
// the terminal and send every cell again.
void TerminalDisplay::leaveImage() {
    if (!imageShown_) {
        return;
    }
    if (images_ == ImageProtocol::Kitty) {
        terminal_modes::writeTerminal(kittyRemoveImages());
    }
    clearok(curscr, TRUE);
    imageShown_ = false;
}

// The image covers every row but the last, so that no terminal scrolls for
// it; kitty stretches it over those cells itself, sixels are scaled to their
// pixels here.
void TerminalDisplay::showImage(const Graphics& graphics) {
    // Blanks the cells once, before the first image, so that no old text stays in the row left
    // free. Later images are drawn straight over the earlier one.
    if (!imageShown_) {
        erase();
        refresh();
    }
    const int imageRows = std::max(1, rows_ - 1);
    // An image is placed at the cursor, so the cursor is first sent to the top left corner.
    std::string image = "\x1b[H";
    if (images_ == ImageProtocol::Kitty) {
        const ScreenPicture picture = PictureOfScreen(TextScreen{}, graphics);
        image += kittyImage(EncodePng(picture), columns_, imageRows);
    } else {
        const auto [width, height] = windowPixels();
        // The height is cut to the rows the image may use: 400 pixels over 25 rows give 400 * 24 /
        // 25 = 384.
        image += sixelImage(scalePage(graphics, width, height * imageRows / std::max(1, rows_)));
    }
    terminal_modes::writeTerminal(image);
    imageShown_ = true;
}

void TerminalDisplay::showText(const TextScreen& screen, const Mouse& mouse, bool mouseReported) {
    leaveImage();
    graphicsShown_.reset();
    noticeSize_.reset();
    TextScreen frame = textFrame(screen, mouse, mouseReported);
    // With no earlier frame, or one with another row count, every cell counts as changed. The
    // tests below look at whole first, so an empty shown_ is not read.
    const bool whole = !shown_ || shown_->rows() != frame.rows();
    if (whole) {
        erase();
    }
    bool changed = whole || frame.cursorRow() != shown_->cursorRow() ||
                   frame.cursorCol() != shown_->cursorCol();
    for (int row = 1; row <= frame.rows(); ++row) {
        for (int col = 1; col <= frame.columns(); ++col) {
            const Cell cell = frame.cell(row, col);
            if (whole || cell != shown_->cell(row, col)) {
                drawCell(row, col, cell);
                changed = true;
            }
        }
    }
    if (changed) {
        // Drawing cells moves curses' cursor, so it is placed last. Frame positions start at 1,
        // those of curses at 0.
        move(frame.cursorRow() - 1, frame.cursorCol() - 1);
        refresh();
    }
    sendCursor({frame.cursorVisible(), frame.cursorShape()});
    shown_ = std::move(frame);
}

void TerminalDisplay::showGraphics(const Graphics& graphics) {
    shown_.reset();
    noticeSize_.reset();
    // Pixels are not compared: the same revision, mode and window size count as the same picture,
    // and nothing is sent.
    const GraphicsFrame frame{graphics.revision(), graphics.mode(), rows_, columns_};
    if (graphicsShown_ == frame) {
        return;
    }
    if (images_ != ImageProtocol::Cells) {
        showImage(graphics);
        sendCursor({false, CursorShape::Underline});
        graphicsShown_ = frame;
        return;
    }
    leaveImage();
    // The page's colours are matched to the terminal's once per frame rather than again for each
    // cell.
    std::array<short, Graphics::kColours> colours{};
    for (int index = 0; index < Graphics::kColours; ++index) {
        colours[static_cast<std::size_t>(index)] = palette_->nearest(graphics.displayColour(index));
    }
    const std::vector<GraphicsCell> cells = reduceToCells(graphics, columns_, rows_);
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < columns_; ++col) {
            const GraphicsCell cell = cells[static_cast<std::size_t>(row) * columns_ + col];
            const short fg = colours[cell.fg];
            const short bg = colours[cell.bg];
            CellStyle style;
            if (pairs_) {
                style.pair = pairs_->pairFor(fg, bg);
            }
            // Two page colours can land on the same terminal colour; the glyph would not be seen,
            // so a space is drawn.
            drawGlyph(row + 1, col + 1, fg == bg ? U' ' : cell.glyph, style);
        }
    }
    refresh();
    sendCursor({false, CursorShape::Underline});
    graphicsShown_ = frame;
}

void TerminalDisplay::showSizeNotice(int neededRows) {
    leaveImage();
    shown_.reset();
    graphicsShown_.reset();
    const Size size{rows_, columns_};
    if (noticeSize_ == size) {
        return;
    }
    const std::vector<std::string> lines =
        SizeNoticeLines(TextScreen::kColumns, neededRows, columns_, rows_);
    erase();
    // Centres the notice: 2 lines in 20 rows start at row 9. With more lines than rows the start
    // stays at 0 instead of going negative.
    const int top = std::max(0, (rows_ - static_cast<int>(lines.size())) / 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int left = std::max(0, (columns_ - static_cast<int>(lines[i].size())) / 2);
        mvaddnstr(top + static_cast<int>(i), left, lines[i].c_str(), columns_);
    }
    refresh();
    sendCursor({false, CursorShape::Underline});
    noticeSize_ = size;
}

void TerminalDisplay::drawCell(int row, int col, Cell cell) {
    drawGlyph(row, col, cp437ToUnicode(cell.ch), styleOf(cell.attr));
}

void TerminalDisplay::drawGlyph(int row, int col, char32_t glyph, const CellStyle& style) {
    const wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
    cchar_t cell;
    setcchar(&cell, text, style.attributes, style.pair, nullptr);
    // The bottom-right cell is written although curses reports that the
    // cursor could not move past it.
    mvadd_wch(row - 1, col - 1, &cell);
}

// Turns an attribute into a curses style and keeps it until show() or close() drops the cache. For
// example, 0x9E is ink 14 on paper 1 with bit 7 set: it blinks, or gets paper 1 + 8 = 9, or stays
// on paper 1 where the terminal offers neither.
TerminalDisplay::CellStyle TerminalDisplay::styleOf(std::uint8_t attribute) {
    std::optional<CellStyle>& cached = styles_[attribute];
    if (cached) {
        return *cached;
    }
    const int ink = attribute & 15;
    int paper = (attribute >> 4) & 7;
    CellStyle style;
    if ((attribute & kBlinkBit) != 0) {
        if (blinks_) {
            style.attributes |= A_BLINK;
        } else if (palette_->hasBrightBackgrounds()) {
            paper += kBrightBackground;
        }
    }
    if (pairs_) {
        const TerminalPalette::Ink inkColour = palette_->text(ink);
        style.pair = pairs_->pairFor(inkColour.colour, palette_->text(paper).colour);
        // Bold acts on the glyph, so only the ink's wish for it is followed; from the paper just
        // the colour is taken.
        if (inkColour.bold) {
            style.attributes |= A_BOLD;
        }
    } else {
        // No colours: a coloured background shows reversed, bright ink bold.
        style.attributes |= (paper != 0 ? A_REVERSE : 0) | ((ink & 8) != 0 ? A_BOLD : 0);
    }
    cached = style;
    return style;
}

void TerminalDisplay::sendCursor(CursorLook look) {
    // An empty cursorSent_ equals no look, so after forgetFrames() or repaint() the sequence goes
    // out even for an unchanged look.
    if (cursorSent_ == look) {
        return;
    }
    terminal_modes::writeTerminal(cursorLookSequence(cursor_, look.visible, look.shape));
    cursorSent_ = look;
}

}  // namespace vtx
