// The program in its window under a virtual X server: keys sent as a user
// types them, the window's pixels read back from the X server, and each
// screenshot compared pixel for pixel with the same moment of the same keys
// on the virtual machine, drawn in the character set and colours. Skipped
// where Xvfb, xdotool or ImageMagick's import is missing.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "frontend/terminal_pointer.h"
#include "frontend/window_canvas.h"
#include "platform/cp437.h"
#include "platform/graphics_text.h"
#include "platform/virtual_machine.h"
#include "support/keys.h"
#include "temp_directory.h"
#include "xvfb_server.h"

namespace vtx {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr Clock::duration kStartTimeout = 10s;
constexpr Clock::duration kStepTimeout = 5s;
constexpr Clock::duration kEndTimeout = 10s;
// The mouse driver counts 8 x 8 pixels to a cell on a graphics screen.
constexpr int kDriverCellPixels = 8;
// The date and time at the end of the status line follow each run's own clock.
constexpr int kClockRow = 25;
constexpr int kClockFirstColumn = 62;

std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 256> chunk;
        while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr) {
            text += chunk.data();
        }
        ::pclose(pipe);
    }
    return text;
}

bool succeeds(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A binary PPM of 8-bit channels, as import writes it.
std::optional<Picture> readPpm(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Picture picture;
    if (!(in >> magic >> picture.width >> picture.height >> maxValue) || magic != "P6" ||
        maxValue != 255 || picture.width <= 0 || picture.height <= 0) {
        return std::nullopt;
    }
    in.get();
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    std::vector<unsigned char> bytes(count * 3);
    if (!in.read(reinterpret_cast<char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()))) {
        return std::nullopt;
    }
    picture.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        picture.pixels[i] = (static_cast<std::uint32_t>(bytes[i * 3]) << 16) |
                            (static_cast<std::uint32_t>(bytes[i * 3 + 1]) << 8) | bytes[i * 3 + 2];
    }
    return picture;
}

struct CellAt {
    int row = 0;
    int col = 0;
};

// One step of the session: the keys xdotool types and the key text the
// program reads for them, or the mouse moved onto a cell (and clicked with
// the left button there).
struct Step {
    std::string typed;
    std::string key;
    std::optional<CellAt> pointer;
    bool click = false;
};

Step typing(std::string typed, std::string key) {
    return {std::move(typed), std::move(key), std::nullopt, false};
}
Step pointTo(int row, int col) {
    return {"the mouse to " + std::to_string(row) + "," + std::to_string(col), "", CellAt{row, col},
            false};
}
Step clickOn(int row, int col) {
    return {"a click on " + std::to_string(row) + "," + std::to_string(col), "", CellAt{row, col},
            true};
}

// The desktop, a pull-down opened with Alt+S, a form accepted with
// Ctrl+Enter, monitoring switched, and a menu opened with the mouse.
const std::vector<Step>& desktopSession() {
    static const std::vector<Step> list = {
        // The driver's text pointer comes with the mouse over the window.
        pointTo(21, 61),
        typing("Down", key::extended(key::scan::kDown)),
        // Any key closes the About screen that follows the first menu step.
        typing("Escape", std::string(1, key::kEsc)),
        typing("alt+s", key::extended(31)),
        typing("Down", key::extended(key::scan::kDown)),
        typing("Return", std::string(1, key::kEnter)),
        // General Setup: the General Information form ...
        typing("Return", std::string(1, key::kEnter)),
        // ... accepted with Ctrl+Enter, back on the Input menu.
        typing("ctrl+Return", std::string(1, key::kCtrlEnter)),
        // Monitoring on and off again: the status line's field.
        typing("ctrl+F1", key::extended(key::scan::kMonitorOn)),
        typing("ctrl+F2", key::extended(key::scan::kMonitorOff)),
        // The Utility menu's title clicked opens it.
        clickOn(1, 38),
    };
    return list;
}

// What the display shows at a moment: the text frame, or a graphics page.
struct Moment {
    TextScreen frame;
    std::optional<Graphics> graphics;
};

// The display at the start and after every step on the virtual machine, once
// the program has sat idle for a few polls (the About screen, for one, comes
// after the menu bar's first idle second). A click is a press seen at one
// poll and the release at the next; the pointer is drawn from the first step
// that moves the mouse, as the window draws it from the first motion over it.
std::vector<Moment> referenceMoments(const std::filesystem::path& home, const std::string& switches,
                                     const std::vector<Step>& steps) {
    constexpr int kIdlePolls = 3;
    VirtualMachine vm(home);
    std::vector<Moment> moments;
    std::size_t delivered = 0;
    int idle = 0;
    bool pressed = false;
    bool pointed = false;
    vm.keyboard.setPollHook([&](std::chrono::milliseconds timeout) -> std::optional<std::string> {
        if (pressed) {
            pressed = false;
            const Mouse::State at = vm.mouse.state();
            vm.mouse.release(Mouse::kLeft, at.row, at.col);
        } else if (moments.size() == delivered) {
            if (++idle == kIdlePolls) {
                idle = 0;
                const bool text = vm.graphics.mode() == GraphicsMode::Text;
                moments.push_back({textFrame(vm.screen, vm.mouse, pointed),
                                   text ? std::nullopt : std::optional(vm.graphics)});
            }
        } else if (delivered < steps.size()) {
            const Step& step = steps[delivered++];
            if (!step.pointer) {
                return step.key;
            }
            vm.mouse.moveTo(step.pointer->row, step.pointer->col);
            pointed = true;
            if (step.click) {
                vm.mouse.press(Mouse::kLeft, step.pointer->row, step.pointer->col);
                pressed = true;
            }
        } else {
            vm.keyboard.requestEnd();
        }
        vm.clock.advance(timeout);
        return std::nullopt;
    });
    Machine machine = vm.machine();
    runProgram(machine, switches);
    return moments;
}

// The moment drawn as the window draws it: a graphics page, or the text
// screen in each phase of its blink.
std::vector<WindowCanvas> canvasesOf(const Moment& moment) {
    std::vector<WindowCanvas> canvases;
    if (moment.graphics) {
        canvases.emplace_back().paintGraphics(*moment.graphics);
        return canvases;
    }
    for (const BlinkPhase phase : {BlinkPhase{true, true}, BlinkPhase{true, false},
                                   BlinkPhase{false, true}, BlinkPhase{false, false}}) {
        canvases.emplace_back().paintText(moment.frame, phase);
    }
    return canvases;
}

// Whether the shot shows the canvas's pixels in a rectangle of the canvas.
bool areaMatches(const Picture& shot, int scale, const WindowCanvas& canvas,
                 const WindowCanvas::Rect& area) {
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    if (shot.at(x * scale + dx, y * scale + dy) != canvas.pixel(x, y)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// Where the screenshot differs from the moment: the text cells that match no
// phase of the reference, as "row,col 'c'", or the rows of 14 pixels of a
// graphics page; empty when the window shows the moment.
std::vector<std::string> differences(const Picture& shot, const Moment& moment) {
    const std::vector<WindowCanvas> canvases = canvasesOf(moment);
    const int width = canvases.front().width();
    const int height = canvases.front().height();
    const int scale = shot.width / width;
    if (scale < 1 || shot.width != width * scale || shot.height != height * scale) {
        return {"the window is " + std::to_string(shot.width) + " x " +
                std::to_string(shot.height) + ", not a whole multiple of " + std::to_string(width) +
                " x " + std::to_string(height)};
    }
    std::vector<std::string> areas;
    if (moment.graphics) {
        for (int top = 0; top < height; top += kCellHeight) {
            const WindowCanvas::Rect band{0, top, width, std::min(kCellHeight, height - top)};
            if (!areaMatches(shot, scale, canvases.front(), band)) {
                areas.push_back("pixel rows " + std::to_string(top) + "+");
            }
        }
        return areas;
    }
    const TextScreen& frame = moment.frame;
    for (int row = 1; row <= frame.rows(); ++row) {
        for (int col = 1; col <= frame.columns(); ++col) {
            if (row == kClockRow && col >= kClockFirstColumn) {
                continue;
            }
            const WindowCanvas::Rect cell{(col - 1) * kCellWidth, (row - 1) * kCellHeight,
                                          kCellWidth, kCellHeight};
            bool matched = false;
            for (const WindowCanvas& canvas : canvases) {
                matched = matched || areaMatches(shot, scale, canvas, cell);
            }
            if (!matched) {
                std::string text = std::to_string(row) + "," + std::to_string(col) + " '";
                appendUtf8(text, cp437ToUnicode(frame.cell(row, col).ch));
                areas.push_back(text + "'");
            }
        }
    }
    return areas;
}

std::string listed(const std::vector<std::string>& areas) {
    std::string text;
    for (std::size_t i = 0; i < areas.size() && i < 12; ++i) {
        text += areas[i] + " ";
    }
    return std::to_string(areas.size()) + " differ: " + text;
}

class WindowShow : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import"}) {
            if (!OnPath(tool)) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
        scratch_ = MakeTempDirectory("vantrix-window");
        ASSERT_FALSE(scratch_.empty());
        for (const char* name : {"window", "reference"}) {
            std::filesystem::copy(VANTRIX_HOME_DIR, scratch_ / name,
                                  std::filesystem::copy_options::recursive);
        }
    }

    // A desktop of this size for the window; the window takes the largest
    // whole factor of its picture that fits.
    void startDesktop(int width, int height) {
        const std::optional<std::string> display = server_.start(width, height);
        ASSERT_TRUE(display) << "Xvfb did not start";
        ::setenv("DISPLAY", display->c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
    }

    void TearDown() override {
        program_.kill();
        server_.stop();
        ::unsetenv("DISPLAY");
        if (!scratch_.empty()) {
            std::filesystem::remove_all(scratch_);
        }
    }

    // The id of the program's window, once it is there.
    std::string findWindow() {
        const Clock::time_point end = Clock::now() + kStartTimeout;
        while (Clock::now() < end) {
            std::string id = output("xdotool search --onlyvisible --name '^Vantrix$' 2>/dev/null");
            if (const std::size_t line = id.find('\n'); line != std::string::npos) {
                return id.substr(0, line);
            }
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }

    bool shoot(const std::string& window, const std::filesystem::path& file) {
        return succeeds("import -window " + window + " -depth 8 ppm:" + file.string());
    }

    // How many window pixels a pixel of the text screen takes, 0 when unknown.
    int windowScale(const std::string& window) {
        const std::filesystem::path shotFile = scratch_ / "shot.ppm";
        const std::optional<Picture> shot =
            shoot(window, shotFile) ? readPpm(shotFile) : std::nullopt;
        return shot ? shot->width / (TextScreen::kColumns * kCellWidth) : 0;
    }

    // The window maps before it has taken its size.
    bool awaitScale(const std::string& window, int scale) {
        const Clock::time_point end = Clock::now() + kStartTimeout;
        while (Clock::now() < end) {
            if (windowScale(window) == scale) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // Runs the program with the switches in the window and plays the steps,
    // each moment compared with the virtual machine's, then ends it; the end
    // must be the orderly one, with status 0. The window must show the text
    // screen at the scale.
    void playSession(const std::string& switches, const std::vector<Step>& steps, int scale) {
        const std::vector<Moment> moments =
            referenceMoments(scratch_ / "reference", switches, steps);
        ASSERT_EQ(moments.size(), steps.size() + 1);
        std::vector<std::string> args = {VANTRIX_EXECUTABLE, "--window", "--home",
                                         (scratch_ / "window").string()};
        if (!switches.empty()) {
            args.push_back(switches);
        }
        ASSERT_TRUE(program_.spawn(args));
        const std::string window = findWindow();
        ASSERT_FALSE(window.empty()) << "no window appeared";
        ASSERT_TRUE(succeeds("xdotool windowfocus --sync " + window));
        ASSERT_TRUE(awaitScale(window, scale))
            << "the window is not " << scale << " times its picture";
        // The middle of a cell in the window's pixels: a text cell, or the
        // mouse driver's 8 x 8 cell on a graphics screen.
        const auto moveTo = [&](CellAt cell, const Moment& shown) {
            const int height = shown.graphics ? kDriverCellPixels : kCellHeight;
            const int x = ((cell.col - 1) * kCellWidth + kCellWidth / 2) * scale;
            const int y = ((cell.row - 1) * height + height / 2) * scale;
            return "xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                   std::to_string(y);
        };

        // Where the desktop's pointer first meets the window is the X
        // server's affair, so a text screen is compared from the first step
        // on, which puts the mouse on a cell.
        std::vector<std::string> areas;
        if (moments[0].graphics) {
            areas = awaitMoment(window, moments[0]);
            EXPECT_TRUE(areas.empty()) << "at the start: " << listed(areas);
        }
        for (std::size_t i = 0; i < steps.size() && areas.empty(); ++i) {
            const Step& step = steps[i];
            const std::string command = !step.pointer ? "xdotool key " + step.typed
                                        : step.click
                                            ? moveTo(*step.pointer, moments[i]) + " click 1"
                                            : moveTo(*step.pointer, moments[i]);
            ASSERT_TRUE(succeeds(command));
            areas = awaitMoment(window, moments[i + 1]);
            EXPECT_TRUE(areas.empty()) << "after " << step.typed << ": " << listed(areas);
        }

        endSession(window);
        EXPECT_EQ(program_.waitFor(kEndTimeout), 0);
    }

    // How the session ends: an end signal, or the window closed.
    enum class Ending { Signal, Close };
    void setEnding(Ending ending) { ending_ = ending; }

    // SIGTERM, or the close that a window manager's close button sends.
    void endSession(const std::string& window) {
        if (ending_ == Ending::Signal) {
            program_.signal(SIGTERM);
            return;
        }
        const std::string close = std::string("python3 ") + VANTRIX_TEST_DATA +
                                  "/frontend/window/close_window.py " + window;
        ASSERT_TRUE(succeeds(close));
    }

    // Screenshots until the window shows the moment, or the time is up.
    std::vector<std::string> awaitMoment(const std::string& window, const Moment& moment) {
        const std::filesystem::path shotFile = scratch_ / "shot.ppm";
        std::vector<std::string> cells{"no screenshot"};
        const Clock::time_point end = Clock::now() + kStepTimeout;
        while (Clock::now() < end) {
            if (shoot(window, shotFile)) {
                if (const std::optional<Picture> shot = readPpm(shotFile)) {
                    cells = differences(*shot, moment);
                    if (cells.empty()) {
                        lastShot_ = *shot;
                        return cells;
                    }
                }
            }
            std::this_thread::sleep_for(50ms);
        }
        // The last screenshot is kept for a look at what the window showed.
        const std::filesystem::path kept =
            std::filesystem::path(::testing::TempDir()) / "vantrix-window-show.ppm";
        std::error_code ignored;
        std::filesystem::copy_file(shotFile, kept,
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        cells.push_back("(the window's last screenshot: " + kept.string() + ")");
        return cells;
    }

    std::filesystem::path scratch_;
    Ending ending_ = Ending::Signal;
    // The screenshot of the last moment the window showed.
    Picture lastShot_;
    XvfbServer server_;
    ChildProcess program_;
};

TEST_F(WindowShow, ShowsTheDesktopMenusAFormAndTheMouseAsTheProgramDrawsThem) {
    // 640 x 350 twice over fits, three times does not.
    startDesktop(1400, 1000);
    if (OnPath("python3")) {
        setEnding(Ending::Close);
    }
    playSession("", desktopSession(), 2);

    // The window's colours are the PC's, not only the canvas's: on the
    // status line the monitor field " OFF" is black on light grey and the
    // title band black on cyan, at twice the size.
    constexpr std::uint32_t kLightGrey = 0xAAAAAA;
    constexpr std::uint32_t kCyan = 0x00AAAA;
    constexpr std::uint32_t kBlack = 0x000000;
    const auto topLeftOf = [&](int row, int col) {
        return lastShot_.at((col - 1) * kCellWidth * 2, (row - 1) * kCellHeight * 2);
    };
    ASSERT_EQ(lastShot_.width, 1280);
    EXPECT_EQ(topLeftOf(25, 9), kLightGrey);
    EXPECT_EQ(topLeftOf(25, 27), kCyan);
    bool inked = false;
    const CellGlyph& o = font8x14()['O'];
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            const std::uint32_t shown =
                lastShot_.at((9 * kCellWidth + x) * 2, (24 * kCellHeight + y) * 2);
            const bool set = ((o[static_cast<std::size_t>(y)] >> (7 - x)) & 1) != 0;
            EXPECT_EQ(shown, set ? kBlack : kLightGrey) << "the O of OFF at " << x << "," << y;
            inked = inked || set;
        }
    }
    EXPECT_TRUE(inked);
}

TEST_F(WindowShow, ShowsTheTitlePictureInItsGraphicsMode) {
    // With /HOLDSCR the title picture waits for a key.
    startDesktop(1024, 768);
    playSession("/HOLDSCR", {pointTo(30, 40), typing("Return", std::string(1, key::kEnter))}, 1);
}

TEST_F(WindowShow, EndsInOrderWhenTheDisplayGoes) {
    startDesktop(1024, 768);
    ASSERT_TRUE(
        program_.spawn({VANTRIX_EXECUTABLE, "--window", "--home", (scratch_ / "window").string()}));
    ASSERT_FALSE(findWindow().empty()) << "no window appeared";
    server_.stop();
    EXPECT_EQ(program_.waitFor(kEndTimeout), 0);
}

TEST(WindowStart, WithoutADesktopTheProgramSaysSoAndEnds) {
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") +
                                VANTRIX_EXECUTABLE + " --window --home " + VANTRIX_HOME_DIR +
                                " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    std::array<char, 256> chunk;
    while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr) {
        text += chunk.data();
    }
    const int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(text.find("needs a desktop"), std::string::npos) << text;
}

}  // namespace
}  // namespace vtx
