#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vtx {

// Text attributes by role (background x 16 + foreground).
struct ScreenAttributes {
    std::uint8_t menuText;
    std::uint8_t boxFrame;  // box frame and hot letter
    std::uint8_t boxText;
    std::uint8_t highlightedItem;
    std::uint8_t highlightBar;
    std::uint8_t alert;
    std::uint8_t desktop;
};

inline constexpr ScreenAttributes kColourAttributes{0x30, 0x31, 0x30, 0x34, 0x1F, 0x40, 0x1E};
inline constexpr ScreenAttributes kMonochromeAttributes{0x70, 0x70, 0x70, 0x70, 0x0F, 0x50, 0x07};

// The program-wide values every part of the program reads.
struct GlobalState {
    std::string CommandLine;  // upper-cased, as the switches are found in it
    std::string ProgramDir;   // always ends in "\"
    std::string DataDir;
    std::string MonthDir;
    int TestNumber = 1;
    std::string TestDigit = "1";
    std::string TodayCode;
    std::string TodayText;
    int MonitorType = 7;
    bool ColourDisplay = true;
    int BlackAndWhite = 0;
    ScreenAttributes Attributes = kColourAttributes;
    bool MousePresent = false;
    bool GraphicsScreen = false;
    bool ClearOnClose = false;
    std::string ReplyFlag;
    std::string TimeText = std::string(11, ' ');
    std::int64_t MemoryAtStart = 0;

    // A switch is present when its text occurs anywhere in the command line,
    // so "/HOLDSCR" also sets "/HO".
    bool hasSwitch(std::string_view name) const {
        return CommandLine.find(name) != std::string::npos;
    }
};

}  // namespace vtx
